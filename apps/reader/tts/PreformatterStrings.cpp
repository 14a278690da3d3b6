/*
 * Locale-free helpers that mostly work in one pass over the string. The wide-string ones test or
 * change text by code point, while the narrow ones compare bytes, which keeps UTF-8 words whole
 * because they cut or drop only at ASCII characters.
 */
#include "apps/reader/tts/PreformatterStrings.h"

#include <utility>

#include "shared/text/StringConvert.h"

namespace velmor::tts {
namespace {

// Bytes of a multi-byte UTF-8 character are all 0x80 or above and match none of these, so
// splitting here cannot cut a letter in two.
bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::wstring string2wstring(const std::string& bytes) { return text::utf8ToWstring(bytes); }

std::wstring trim(const std::wstring& text, const std::wstring& chars) {
  const size_t first = text.find_first_not_of(chars);
  // Text made only of trimmed characters ends here, so both positions below are valid.
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(chars);
  return text.substr(first, last - first + 1);
}

bool replace(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  const size_t at = text.find(from);
  if (at == std::wstring::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

void replaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  // An empty match would leave `done` where it was, and the loop below would never end.
  if (from.empty()) return;
  size_t at = text.find(from);
  if (at == std::wstring::npos) return;
  // Built anew rather than changed in place, so that many occurrences in a
  // long text cost one pass.
  std::wstring out;
  out.reserve(text.size());
  size_t done = 0;
  for (; at != std::wstring::npos; at = text.find(from, done)) {
    out.append(text, done, at - done);
    out += to;
    done = at + from.size();
  }
  // When the last match ends the text, `done` equals its size and this appends nothing.
  out.append(text, done, std::wstring::npos);
  text = std::move(out);
}

void explode_string(const std::string& text, std::vector<std::string>& out) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && IsAsciiSpace(text[i])) ++i;
    const size_t start = i;
    while (i < n && !IsAsciiSpace(text[i])) ++i;
    // After trailing white space `start` equals `n`, so no empty word is added: " a  b " gives "a"
    // and "b".
    if (i > start) out.push_back(text.substr(start, i - start));
  }
}

std::string implode_vector(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out.push_back(' ');
    out += words[i];
  }
  return out;
}

bool begins_with(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix) {
  // The size test must come first, since the unsigned subtraction would wrap for a suffix longer
  // than the text.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int64_t get_index(const std::vector<std::string>& list, const std::string& value) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) return static_cast<int64_t>(i);
  }
  return -1;
}

std::string dropCommas(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ',') out.push_back(c);
  }
  return out;
}

}  // namespace velmor::tts
