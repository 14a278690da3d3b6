// Small text helpers of the key path, on UTF-16 text one Unicode scalar at a
// time (a surrogate pair is one scalar).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor::ime {

inline constexpr char32_t kPulli = 0x0BCD;

// The first and last scalar; 0 for an empty text.
char32_t FirstScalar(std::u16string_view text);
char32_t LastScalar(std::u16string_view text);
// The text without its last scalar.
std::u16string_view DropLastScalar(std::u16string_view text);

// The text without white space and line breaks at either end (spaces of
// every kind, tabs, line and paragraph separators).
std::u16string TrimmedWhitespace(std::u16string_view text);

// The character of a code point: U+0000 for a negative value, a surrogate or
// a value above U+10FFFF.
char32_t toChar(std::int64_t codePoint);

}  // namespace velmor::ime
