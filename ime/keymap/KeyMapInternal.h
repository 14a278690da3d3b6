// Helpers shared by the engine's source files; not part of its interface.
#pragma once

#include <cstdint>

#include "ime/keymap/KeyMapTables.h"
#include "ime/keymap/KivraKeyMap.h"
#include "shared/log/Log.h"

namespace velmor::keymap::detail {

inline constexpr char32_t kZeroWidthSpace = 0x200B;
inline constexpr char32_t kZeroWidthNonJoiner = 0x200C;
inline constexpr char32_t kPulli = 0x0BCD;

// The engine's output buffer: at most kKeyOutputSize - 1 units and the
// terminating 0; anything beyond is dropped.
class Output {
 public:
  explicit Output(char32_t* buffer) : m_buffer(buffer) { Clear(); }
  void Clear() {
    m_length = 0;
    m_buffer[0] = 0;
  }
  void Set(char32_t unit) {
    Clear();
    Append(unit);
  }
  void Set(const char32_t* text) {
    Clear();
    Append(text);
  }
  void Append(char32_t unit) {
    if (m_length + 1 >= kKeyOutputSize) return;
    m_buffer[m_length++] = unit;
    m_buffer[m_length] = 0;
  }
  void Append(const char32_t* text) {
    for (; *text != 0; ++text) Append(*text);
  }
  char32_t First() const { return m_buffer[0]; }
  char32_t Last() const { return m_length == 0 ? 0 : m_buffer[m_length - 1]; }
  bool Empty() const { return m_length == 0; }

 private:
  char32_t* m_buffer;
  int m_length = 0;
};

// Length of a row (rows are short ASCII strings).
inline int RowLength(const char* row) {
  int n = 0;
  while (row[n] != 0) ++n;
  return n;
}

// First position of `key` in `row`, or -1. Keys outside ASCII never match.
// With `skipFiller`, the phonetic layouts' "*" (no entry) never matches.
inline int FindKey(const char* row, std::int32_t key, bool skipFiller) {
  if (key <= 0 || key > 0x7E || (skipFiller && key == '*')) return -1;
  for (int i = 0; row[i] != 0; ++i)
    if (row[i] == static_cast<char>(key)) return i;
  return -1;
}

// Whether row[pos] holds `key` (a filler "*" holds nothing).
inline bool KeyAt(const char* row, int pos, std::int32_t key) {
  if (key <= 0 || key > 0x7E || key == '*') return false;
  return pos < RowLength(row) && row[pos] == static_cast<char>(key);
}

// The code at a position of a code row; "*" where the row has no entry (a
// code that names no row or column of the syllable table).
inline char CodeAt(const char* row, int pos) {
  if (pos < 0 || pos >= RowLength(row)) return '*';
  return row[pos];
}

// Whether a code names something ("*" and 0 do not).
inline bool HasCode(char code) { return code != '*' && code != 0; }

// The character at a position of a character row (OtherChars); 0 past its end.
inline char CharAt(const char* row, int pos) {
  if (pos < 0 || pos >= RowLength(row)) return 0;
  return row[pos];
}

// Whether the ASCII character `ch` is one of `chars`.
inline bool OneOf(std::int32_t ch, const char* chars) {
  if (ch <= 0 || ch > 0x7E) return false;
  for (; *chars != 0; ++chars)
    if (*chars == static_cast<char>(ch)) return true;
  return false;
}

// The sign of a column: the last unit of the "j" row's cell (ஜ and the sign);
// 0 for a column without a sign.
char32_t SignOfColumn(char column);

// The key map's trace lines. They carry typed keys: debug lines of the
// category "keymap", formatted only while they are written.
inline constexpr log::Category kKeyMapLog{"keymap"};
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

int PhoneticKey(KivraKeyMapState& s, std::int32_t key, std::int32_t prevKey, Output& out);
int TypewriterKey(KivraKeyMapState& s, std::int32_t key, std::int32_t prevKey, Output& out);

}  // namespace velmor::keymap::detail
