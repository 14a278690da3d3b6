// Character-wise (code point) cutting of UTF-8 words, for the joining rules
// of the number words.
#pragma once

#include <string>

namespace velmor::tts {

inline bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text without its first `count` characters.
inline std::string DropFirstChars(const std::string& text, size_t count) {
  size_t i = 0;
  for (size_t k = 0; k < count && i < text.size(); ++k) {
    ++i;
    while (i < text.size() && IsContinuationByte(text[i])) ++i;
  }
  return text.substr(i);
}

// The text without its last character.
inline std::string DropLastChar(const std::string& text) {
  if (text.empty()) return text;
  size_t i = text.size() - 1;
  while (i > 0 && IsContinuationByte(text[i])) --i;
  return text.substr(0, i);
}

}  // namespace velmor::tts
