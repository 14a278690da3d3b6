// The palette's text: a value-type string of Unicode code points (UTF-32),
// and one category of characters.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

namespace velmor::palette {

class UnicodeString {
 public:
  UnicodeString() = default;
  // Each character of the toolkit string up to its first NUL becomes one
  // code point (the toolkit's strings hold 32-bit characters).
  explicit UnicodeString(const wxString& text);
  // NUL-terminated UTF-8; an ill-formed sequence becomes U+FFFD.
  explicit UnicodeString(const char* utf8);
  explicit UnicodeString(std::u32string codePoints) : m_codePoints(std::move(codePoints)) {}

  // Code point by code point.
  wxString ToWxString() const;

  const std::u32string& codePoints() const { return m_codePoints; }
  std::size_t size() const { return m_codePoints.size(); }
  bool empty() const { return m_codePoints.empty(); }
  char32_t operator[](std::size_t index) const { return m_codePoints[index]; }
  bool operator==(const UnicodeString&) const = default;

 private:
  std::u32string m_codePoints;
};

// One entry of the category list: the title shown in the list, the
// characters in display order, and whether the user made it.
struct UnicodeCategory {
  UnicodeString title;
  UnicodeString characters;
  bool isCustom = false;
};

}  // namespace velmor::palette
