/*
 * Reads and cuts UTF-16 text at its ends without splitting a surrogate pair, and turns code point
 * numbers into characters. The functions keep no state, and DropLastScalar returns a view into the
 * caller's text, which must outlive it.
 */
#include "ime/controller/TextScalars.h"

#include <cstdint>

#include "shared/text/WhiteSpace.h"

namespace velmor::ime {
namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

char32_t FirstScalar(std::u16string_view text) {
  if (text.empty()) return 0;
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner
  // falls through and is returned as it stands.
  if (IsHigh(text[0]) && text.size() > 1 && IsLow(text[1]))
    return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
  return text[0];
}

char32_t LastScalar(std::u16string_view text) {
  if (text.empty()) return 0;
  const char16_t last = text.back();
  if (IsLow(last) && text.size() > 1 && IsHigh(text[text.size() - 2]))
    return 0x10000 + ((static_cast<char32_t>(text[text.size() - 2]) - 0xD800) << 10) + (last - 0xDC00);
  return last;
}

std::u16string_view DropLastScalar(std::u16string_view text) {
  if (text.empty()) return text;
  // Same test as in LastScalar, so what is dropped here is exactly what that function reports.
  const bool pair = IsLow(text.back()) && text.size() > 1 && IsHigh(text[text.size() - 2]);
  text.remove_suffix(pair ? 2 : 1);
  return text;
}

std::u16string TrimmedWhitespace(std::u16string_view text) {
  // For blank text begin reaches end, the second loop does not run and the result is empty.
  std::size_t begin = 0, end = text.size();
  while (begin < end && velmor::text::IsUnicodeWhiteSpace(text[begin])) ++begin;
  while (end > begin && velmor::text::IsUnicodeWhiteSpace(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

char32_t toChar(std::int64_t codePoint) {
  if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return static_cast<char32_t>(codePoint);
}

}  // namespace velmor::ime
