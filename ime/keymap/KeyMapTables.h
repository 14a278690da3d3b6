// Read-only tables of the keyboard layouts: the syllable table that turns a
// row code and a column code into Tamil text, the thirteen key rows of every
// layout slot, the Tamil99 escapes, the Inscript key list, the Option layer
// and the sets of keys each layout translates.
//
// Everything here is constant data built at compile time; nothing allocates.
#pragma once

#include <array>
#include <cstdint>

namespace velmor::keymap {

// Row codes of the syllable table in row order: the vowel row "a", the 23
// consonants, க்ஷ ("x"), ஸ்ரீ ("W"), ஶ ("H"), the clusters "1"-"9" and the bare
// signs "^".
inline constexpr char kRowSequence[] = "akcdtpRyrlvzLgGNwmnjsShxWH123456789^";
// Column codes in column order: the inherent vowel "a", then the vowels
// ா ி ீ ு ூ ெ ே ை ொ ோ ௌ, and "q" (pulli; ஃ in the vowel row).
inline constexpr char kColumnSequence[] = "aAiIuUeEXoOQq";

inline constexpr int kSyllableRows = 36;
inline constexpr int kSyllableColumns = 13;
inline constexpr int kSyllableCellSize = 6;  // longest cell (க்‌ஷ்) is 5 units

using SyllableCell = std::array<char32_t, kSyllableCellSize>;
using SyllableTable = std::array<SyllableCell, kSyllableRows * kSyllableColumns>;

// The syllable table, cell [row * 13 + column], each 0-terminated.
extern const SyllableTable encTable;

// Names of the thirteen rows of a layout slot, in slot order.
enum LayoutRow : int {
  C1Keys,
  C2Keys,
  C3Keys,
  C1Codes,
  C2Codes,
  C3Codes,
  NextCodes,
  V1Keys,
  V2Keys,
  V1Codes,
  V2Codes,
  OtherKeys,
  OtherChars,
  kLayoutRowCount
};

inline constexpr int kLayoutSlots = 11;
inline constexpr int kMaxRowLength = 49;

// One layout slot: thirteen ASCII rows. In the phonetic layouts "*" fills a
// position without an entry.
struct LayoutRows {
  const char* operator[](LayoutRow r) const { return rows[r]; }
  const char* rows[kLayoutRowCount];
};

// kbdTable[id] for layout ids 0-10 (slot 5 shares slot 4's rows; slots 6 and
// 10 are empty).
extern const LayoutRows kbdTable[kLayoutSlots];

// The row of a layout; "" for ids outside 0-10.
const char* LayoutRowOf(std::int32_t layoutId, LayoutRow row);

// Tamil99: after "^" each of these keys gives itself.
extern const char T99EscapesKey[];
extern const char T99EscapesChar[];

// Inscript: keys and the one code point each gives, by position. U+0BFE and
// U+0BFF stand at "x", "X" and ">", which the engine replaces by fixed text.
extern const char InscriptTAKeys[];
extern const char32_t InscriptTAChars[];
inline constexpr int kInscriptKeyCount = 69;

// The Option layer: 51 keys and what they give unshifted and shifted.
inline constexpr int kOptionKeyCount = 51;
extern const char32_t OptionLayerKeys[kOptionKeyCount];
extern const char32_t OptionLayerUnshifted[kOptionKeyCount];
extern const char32_t OptionLayerShifted[kOptionKeyCount];

// Keys a phonetic layout (0, 1, 2, 7) or Velmor Bamini (8) translates, after
// upper-casing; null for other layouts.
const char* UnshiftedKeySet(std::int32_t layoutId);
const char* ShiftedKeySet(std::int32_t layoutId);
// Printable keys that a typewriter layout (3, 4, 5, 9, 10) does not translate;
// null for other layouts.
const char* ExcludedKeySet(std::int32_t layoutId);

}  // namespace velmor::keymap
