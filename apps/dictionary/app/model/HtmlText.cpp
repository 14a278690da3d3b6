/*
 * Cleans and converts wide text, working on copies so that the caller's text stays unchanged.
 */
#include "apps/dictionary/app/model/HtmlText.h"

#include <algorithm>
#include <cstdint>

#include "shared/text/StringConvert.h"

namespace velmor::dictapp {

// One pass over the input, so the "&" of an inserted reference is not escaped again: "a<b" becomes
// "a&lt;b".
std::wstring EscapeHtml(std::wstring_view text) {
  std::wstring escaped;
  escaped.reserve(text.size());
  for (const wchar_t c : text) {
    switch (c) {
      case L'&':
        escaped += L"&amp;";
        break;
      case L'<':
        escaped += L"&lt;";
        break;
      case L'>':
        escaped += L"&gt;";
        break;
      case L'"':
        escaped += L"&quot;";
        break;
      case L'\'':
        escaped += L"&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::wstring RemoveAll(std::wstring text, std::initializer_list<std::wstring_view> pieces) {
  for (const std::wstring_view piece : pieces) {
    // An empty piece is found at any position and erases nothing, so the loop below would not end.
    if (piece.empty()) continue;
    for (size_t at = text.find(piece); at != std::wstring::npos; at = text.find(piece, at)) {
      text.erase(at, piece.size());
    }
  }
  return text;
}

std::wstring RemoveCharacters(std::wstring text, std::wstring_view characters) {
  std::erase_if(text, [characters](wchar_t c) { return characters.find(c) != std::wstring_view::npos; });
  return text;
}

std::string Utf8Lenient(std::wstring_view text) {
  std::wstring valid(text);
  for (wchar_t& c : valid) {
    // Unsigned, so a negative wchar_t also counts as above 0x10FFFF. Surrogates are replaced
    // singly: a pair becomes two U+FFFD.
    const auto code = static_cast<std::uint32_t>(c);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) c = 0xFFFD;
  }
  return text::wstring_to_string(valid);
}

}  // namespace velmor::dictapp
