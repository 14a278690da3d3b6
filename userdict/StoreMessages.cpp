#include "userdict/StoreMessages.h"

#include <iostream>

#include "platform/settings.h"
#include "shared/text/StringConvert.h"

namespace velmor::userdict {

void errorLine(const std::string& text) { std::cerr << text << std::endl; }

void outputLine(const std::string& text) { std::cout << text << std::endl; }

bool debugOutputEnabled() { return velmor::platform::DebugEnabled(); }

void debugOutputLine(const std::string& text) {
  if (debugOutputEnabled()) outputLine(text);
}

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
