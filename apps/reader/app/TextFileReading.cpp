/*
 * Loads a text file as one string with uniform line ends. ReadTextFile resolves the path, compares
 * the size with the limit, reads the bytes and passes them to DecodeTextFile; there Decode picks a
 * decoder by the byte-order mark, and the line ends are made uniform afterwards. Failures travel
 * as exceptions, so no partly decoded text is returned.
 */
#include "apps/reader/app/TextFileReading.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/regular_file.h"
#include "platform/settings.h"
#include "shared/text/StringConvert.h"

namespace velmor::reader {

namespace {

bool StartsWith(const std::string& bytes, std::string_view prefix) {
  return bytes.compare(0, prefix.size(), prefix) == 0;
}

std::wstring FromUtf16(const std::string& bytes, std::size_t skip, bool bigEndian) {
  // The subtraction cannot wrap: Decode passes a skip only after a mark of that length has
  // matched.
  if ((bytes.size() - skip) % 2 != 0)
    throw std::runtime_error("The file is not UTF-16 text: it ends in half a character");
  std::u16string units;
  for (std::size_t i = skip; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 85 0B give 0x0B85 in little-endian order and 0x850B in big-endian order.
    units.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  try {
    return text::u16stringToWstring(units);
  } catch (const std::exception&) {
    throw std::runtime_error("The file is not UTF-16 text");
  }
}

std::wstring FromUtf32(const std::string& bytes, std::size_t skip, bool bigEndian) {
  if ((bytes.size() - skip) % 4 != 0)
    throw std::runtime_error("The file is not UTF-32 text: it ends in part of a character");
  std::wstring text;
  for (std::size_t i = skip; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      // The most significant byte is taken first: offsets 0 to 3 in big-endian order, 3 down to 0
      // in little-endian order.
      const auto byte = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
      c = (c << 8) | byte;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) throw std::runtime_error("The file is not UTF-32 text");
    text.push_back(static_cast<wchar_t>(c));
  }
  return text;
}

std::wstring Decode(const std::string& bytes) {
  // UTF-32 LE's mark begins with UTF-16 LE's: test it first.
  if (StartsWith(bytes, std::string_view("\xFF\xFE\x00\x00", 4))) return FromUtf32(bytes, 4, false);
  // The length is explicit because a view made from the bare literal would stop at the first zero
  // byte, and that empty prefix would match every file.
  if (StartsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4))) return FromUtf32(bytes, 4, true);
  if (StartsWith(bytes, "\xFF\xFE")) return FromUtf16(bytes, 2, false);
  if (StartsWith(bytes, "\xFE\xFF")) return FromUtf16(bytes, 2, true);
  const std::size_t skip = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
  try {
    return text::utf8ToWstring(bytes.substr(skip));
  } catch (const std::exception&) {
    throw std::runtime_error("The file is not UTF-8 text (and has no byte-order mark of UTF-16 or UTF-32)");
  }
}

}  // namespace

std::uintmax_t ReaderFileLimit() {
  constexpr std::uintmax_t kMegabyte = 1024 * 1024;
  const std::string value = velmor::platform::SettingOr("READER_FILE_LIMIT_MB", "4");
  try {
    std::size_t used = 0;
    const unsigned long megabytes = std::stoul(value, &used);
    // The whole setting must be a number in range: "8 MB", "0" and "2000" all fall through to 4 MB
    // instead of being clamped.
    if (used == value.size() && megabytes >= 1 && megabytes <= 1024) return megabytes * kMegabyte;
  } catch (const std::exception&) {
  }
  return 4 * kMegabyte;
}

std::string TooLargeMessage(const std::string& path, std::uintmax_t size, std::uintmax_t limit) {
  char sizes[128];
  std::snprintf(sizes, sizeof sizes,
                " is too large to read aloud: %.1f MB, and Tarnel Reader reads files of up to %.1f MB",
                static_cast<double>(size) / (1024 * 1024), static_cast<double>(limit) / (1024 * 1024));
  return path + sizes + " (the setting READER_FILE_LIMIT_MB).";
}

wxString ReadTextFile(const wxString& path, std::uintmax_t limit) {
  // Only a regular file: a folder reads as nothing, a pipe would never end.
  const velmor::platform::ResolvedFile file = velmor::platform::ResolveRegularFile(path.utf8_string());
  if (file.size > limit) throw std::runtime_error(TooLargeMessage(file.path.string(), file.size, limit));
  return wxString(DecodeTextFile(velmor::platform::ReadResolvedFile(file, limit)));
}

std::wstring DecodeTextFile(const std::string& bytes) {
  std::wstring text = Decode(bytes);
  // Decode has already skipped the mark itself, so this removes one more U+FEFF directly after it.
  if (!text.empty() && text.front() == L'\uFEFF') text.erase(0, 1);

  std::wstring joined;
  joined.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c != L'\r' && c != L'\n') {
      joined.push_back(c);
      continue;
    }
    // Stepping over the "\n" makes "\r\n" one line end: "a\r\nb\r\n" becomes "a\nb". Of several
    // ends at the close only the last is dropped: "a\n\n" becomes "a\n".
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    // A line end after the last line adds no empty line.
    if (i + 1 < text.size()) joined.push_back(L'\n');
  }
  return joined;
}

}  // namespace velmor::reader
