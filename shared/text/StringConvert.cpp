#include "shared/text/StringConvert.h"

#include <stdexcept>

namespace velmor::text {

namespace {

const char kToBytesError[] = "wstring_convert: to_bytes error";
const char kFromBytesError[] = "wstring_convert: from_bytes error";

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

// Length and value of the well-formed UTF-8 sequence at p[i] (Unicode Table
// 3-7: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut
// short), or 0 when the bytes there are not one.
size_t DecodeOneUtf8(const unsigned char* p, size_t n, size_t i, char32_t& out) {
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
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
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

// Length and value of the sequence at p[i] read by its lead byte alone
// (Utf8Decoding::ByLeadByte): 11110xxx four bytes, 1110xxxx three, 110xxxxx
// two, anything else one; a sequence that would run past the end is its lead
// byte alone, and a one-byte sequence is the byte's own value. The bytes
// after the lead byte give six bits each, unchecked.
size_t DecodeOneByLeadByte(const unsigned char* p, size_t n, size_t i, char32_t& out) {
  const unsigned char lead = p[i];
  size_t len = 1;
  char32_t c = lead;
  if ((lead & 0xF8) == 0xF0) {
    len = 4, c = lead & 0x07;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, c = lead & 0x0F;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, c = lead & 0x1F;
  }
  if (len > n - i) len = 1, c = lead;
  for (size_t k = 1; k < len; ++k) c = (c << 6) | (p[i + k] & 0x3F);
  out = c;
  return len;
}

// Decodes UTF-8, calling sink(code point). What an ill-formed sequence gives
// is the decoding's choice: the range error (Strict), one U+FFFD for its lead
// byte and the continuation bytes after it (Replacing), or whatever its lead
// byte says (ByLeadByte).
template <typename Sink>
void DecodeUtf8(std::string_view bytes, Sink sink, Utf8Decoding decoding = Utf8Decoding::Strict) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    char32_t c = 0;
    const size_t len =
        decoding == Utf8Decoding::ByLeadByte ? DecodeOneByLeadByte(p, n, i, c) : DecodeOneUtf8(p, n, i, c);
    if (len == 0) {
      if (decoding == Utf8Decoding::Strict) throw std::range_error(kFromBytesError);
      sink(kReplacement);
      ++i;
      while (i < n && (p[i] & 0xC0) == 0x80) ++i;
      continue;
    }
    sink(c);
    i += len;
  }
}

// Decodes UTF-16, calling sink(code point); unpaired surrogates are errors
// with the given message, or U+FFFD when no message is given.
template <typename Sink>
void DecodeUtf16(std::u16string_view text, Sink sink, const char* error) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t u = text[i];
    if (u < 0xD800 || u > 0xDFFF) {
      sink(u);
    } else if (u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      sink(0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
      ++i;
    } else if (error != nullptr) {
      throw std::range_error(error);
    } else {
      sink(kReplacement);
    }
  }
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  char32_t ignored = 0;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = DecodeOneUtf8(p, bytes.size(), i, ignored);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string wstring_to_string(const std::wstring& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (wchar_t w : text) {
    const auto c = static_cast<char32_t>(w);
    if (!IsScalar(c)) throw std::range_error(kToBytesError);
    AppendUtf8(out, c);
  }
  return out;
}

std::wstring utf8ToWstring(const std::string& bytes, Utf8Decoding decoding) {
  std::wstring out;
  out.reserve(bytes.size());
  DecodeUtf8(
      bytes, [&](char32_t c) { out.push_back(static_cast<wchar_t>(c)); }, decoding);
  return out;
}

std::u16string utf8ToUtf16(const std::string& bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  DecodeUtf8(bytes, [&](char32_t c) { AppendUtf16(out, c); });
  return out;
}

std::u16string utf8ToUtf16Lenient(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  DecodeUtf8(
      bytes, [&](char32_t c) { AppendUtf16(out, c); }, Utf8Decoding::Replacing);
  return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  DecodeUtf16(
      text, [&](char32_t c) { AppendUtf8(out, c); }, kToBytesError);
  return out;
}

std::string utf16ToUtf8Lenient(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  DecodeUtf16(
      text, [&](char32_t c) { AppendUtf8(out, c); }, nullptr);
  return out;
}

std::u16string wstringToU16string(const std::wstring& text) {
  try {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
      const auto c = static_cast<char32_t>(w);
      if (!IsScalar(c)) throw std::range_error(kToBytesError);
      AppendUtf16(out, c);
    }
    return out;
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("Failed to convert wstring to u16string: ") + e.what());
  }
}

std::wstring u16stringToWstring(const std::u16string& text) {
  try {
    std::wstring out;
    out.reserve(text.size());
    DecodeUtf16(
        text, [&](char32_t c) { out.push_back(static_cast<wchar_t>(c)); }, kToBytesError);
    return out;
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("Failed to convert u16string to wstring: ") + e.what());
  }
}

std::string obfuscate(const std::string& bytes) {
  std::string out = bytes;
  for (char& b : out) b = static_cast<char>(static_cast<unsigned char>(b) ^ kScrambleMask);
  return out;
}

std::string deobfuscate(const std::string& bytes) { return obfuscate(bytes); }

}  // namespace velmor::text
