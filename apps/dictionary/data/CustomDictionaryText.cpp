/*
 * Reads a custom dictionary file line by line and takes its lines apart for the import. The reader
 * checks each line's bytes as UTF-8 before converting them, and ends the file at the first bad
 * sequence. Splitting keeps blanks and carriage returns, so callers trim the fields afterwards.
 * Character tests are written out for ASCII and do not depend on the locale.
 */
#include "apps/dictionary/data/CustomDictionaryText.h"

#include "shared/text/StringConvert.h"

namespace velmor::dictdata {

namespace {

bool isCSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }

// Length of the longest prefix of `bytes` that is well-formed UTF-8 (no
// overlong forms, no surrogates, nothing above U+10FFFF).
size_t validUtf8Prefix(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 80 would be an overlong form; on the next line, ED A0 would begin a surrogate.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    // A sequence cut off by the end of the line is not counted.
    if (i + length > bytes.size()) return i;
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return i;
}

}  // namespace

bool isAComment(std::wstring line) {
  size_t first = 0;
  while (first < line.size() && isCSpace(line[first])) ++first;
  return first < line.size() && line[first] == L'#';
}

std::vector<std::wstring> split_csv(const std::wstring& line) {
  std::vector<std::wstring> fields;
  std::wstring field;
  bool quoted = false;
  for (wchar_t c : line) {
    if (c == L'"') {
      quoted = !quoted;
    } else if (c == L',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // An empty last field is dropped, so "DICTIONARY," yields one field.
  if (!field.empty()) fields.push_back(field);
  return fields;
}

std::wstring trim(const std::wstring& text) {
  const wchar_t* blanks = L" \t\n\r";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::wstring toUpperCase(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

// A file that cannot be opened reads as one without lines.
Utf8LineReader::Utf8LineReader(const std::string& path) : m_in(path, std::ios::binary) { m_ended = !m_in.is_open(); }

std::optional<std::wstring> Utf8LineReader::next() {
  if (m_ended) return std::nullopt;
  std::string bytes;
  if (!std::getline(m_in, bytes)) {
    m_ended = true;
    return std::nullopt;
  }
  const size_t valid = validUtf8Prefix(bytes);
  if (valid < bytes.size()) {
    // The part before the bad sequence is still returned, as the last line: the bytes 61 C3 28
    // give "a".
    m_ended = true;  // the file ends at the bad sequence
    bytes.resize(valid);
  }
  return text::utf8ToWstring(bytes);
}

}  // namespace velmor::dictdata
