/*
 * Converts toolkit strings and UTF-8 into the stored code points, and those back into a toolkit
 * string.
 */
#include "apps/palette/model/UnicodeString.h"

#include "shared/text/StringConvert.h"

namespace velmor::palette {

UnicodeString::UnicodeString(const wxString& text) {
  for (const wxUniChar c : text) {
    const char32_t codePoint = static_cast<char32_t>(c.GetValue());
    if (codePoint == 0) break;
    m_codePoints.push_back(codePoint);
  }
}

UnicodeString::UnicodeString(const char* utf8) {
  // A null pointer gives an empty string.
  if (!utf8) return;
  // Takes each wchar_t as a whole code point, which relies on wchar_t being 32 bits wide.
  for (const wchar_t c : text::utf8ToWstring(utf8, text::Utf8Decoding::Replacing))
    m_codePoints.push_back(static_cast<char32_t>(c));
}

wxString UnicodeString::ToWxString() const {
  wxString text;
  text.reserve(m_codePoints.size());
  for (const char32_t c : m_codePoints) text.append(1, wxUniChar(static_cast<wxUint32>(c)));
  return text;
}

}  // namespace velmor::palette
