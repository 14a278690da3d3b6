#include "apps/reader/tts/PreformatterStrings.h"

#include <stdexcept>
#include <utility>

namespace tarnel {
namespace {

constexpr wchar_t kReplacementChar = 0xFFFD;

// Length and value of the well-formed UTF-8 sequence at p[i], or 0 when the
// bytes there are not one (Unicode's table of well-formed byte sequences).
size_t DecodeOne(const unsigned char* p, size_t n, size_t i, char32_t& out) {
  const unsigned char b0 = p[i];
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  size_t len;
  char32_t c;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (n - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char b = p[i + k];
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  out = c;
  return len;
}

std::wstring Decode(const std::string& bytes, bool lenient) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  std::wstring out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    char32_t c = 0;
    const size_t len = DecodeOne(p, n, i, c);
    if (len == 0) {
      if (!lenient) throw std::range_error("wstring_convert: from_bytes error");
      out.push_back(kReplacementChar);
      // Skip the bad lead byte and any continuation bytes that follow it.
      ++i;
      while (i < n && (p[i] & 0xC0) == 0x80) ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += len;
  }
  return out;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::wstring string2wstring(const std::string& bytes) { return Decode(bytes, false); }

std::wstring string2wstringLenient(const std::string& bytes) { return Decode(bytes, true); }

std::wstring trim(const std::wstring& text, const std::wstring& chars) {
  const size_t first = text.find_first_not_of(chars);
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

}  // namespace tarnel
