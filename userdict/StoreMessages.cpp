/*
 * Replaces surrogates and values above U+10FFFF with U+FFFD before the UTF-8 conversion, so
 * damaged text can still go into a message.
 */
#include "userdict/StoreMessages.h"

#include "shared/text/StringConvert.h"

namespace velmor::userdict {

std::string messageText(const std::wstring& text) {
  std::wstring clean;
  clean.reserve(text.size());
  for (wchar_t c : text) {
    const auto u = static_cast<char32_t>(c);
    clean.push_back(u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) ? L'\uFFFD' : c);
  }
  return text::wstring_to_string(clean);
}

}  // namespace velmor::userdict
