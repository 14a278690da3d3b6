// UTF-16 one character at a time, for compositions and translator results:
// a surrogate pair counts as one character. (Whole-string conversions are in
// shared/text/StringConvert.h.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor::keymap {

inline bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Appends a code point; a value that is no Unicode scalar value (a surrogate,
// anything above U+10FFFF) is dropped.
inline void AppendUtf16(std::u16string& out, char32_t ch) {
  if (ch <= 0xFFFF && (ch < 0xD800 || ch > 0xDFFF)) {
    out.push_back(static_cast<char16_t>(ch));
  } else if (ch >= 0x10000 && ch <= 0x10FFFF) {
    ch -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
  }
}

// Appends a 0-terminated text of code points the same way.
inline void AppendUtf16(std::u16string& out, const char32_t* text) {
  for (; *text != 0; ++text) AppendUtf16(out, *text);
}

// The text without its last `count` characters (all when it has fewer).
inline std::u16string_view DropLastChars(std::u16string_view text, std::size_t count) {
  for (; count > 0 && !text.empty(); --count) {
    const char16_t last = text.back();
    text.remove_suffix(1);
    if (IsLowSurrogate(last) && !text.empty() && IsHighSurrogate(text.back())) text.remove_suffix(1);
  }
  return text;
}

// The number of characters of a text.
inline std::size_t CharacterCount(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++count)
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
  return count;
}

inline void RemoveLastChars(std::u16string& text, std::size_t count) { text.resize(DropLastChars(text, count).size()); }

}  // namespace velmor::keymap
