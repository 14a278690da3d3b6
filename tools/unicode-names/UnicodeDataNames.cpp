/*
 * Turns the character list of UnicodeData.txt into a compressed table of names. Reading yields
 * code points with their names, encoding lays them out as binary records in the same order, and
 * compression packs those with zlib. Malformed lines, read errors and unsuitable compression are
 * reported by exceptions.
 */
#include "tools/unicode-names/UnicodeDataNames.h"

#include <zlib.h>

#include <string_view>

namespace velmor::unicodenames {

namespace {

// Keeps empty fields, so positions stay fixed: "A;;B" gives "A", "" and "B". The views point into
// the line and are valid only while it is unchanged.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semicolon = line.find(';', start);
    // For the last field the length is huge, and substr cuts it at the end of the line.
    fields.push_back(line.substr(start, semicolon - start));
    if (semicolon == std::string_view::npos) return fields;
    start = semicolon + 1;
  }
}

// Takes four to six hexadecimal digits, too few to overflow 32 bits. The output is written only on
// success; "110000" is refused as beyond the Unicode range.
bool ParseCodePoint(std::string_view text, std::uint32_t* codePoint) {
  if (text.size() < 4 || text.size() > 6) return false;
  std::uint32_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  if (value > 0x10FFFF) return false;
  *codePoint = value;
  return true;
}

FormatError LineError(std::size_t number, const std::string& what) {
  return FormatError("UnicodeData.txt line " + std::to_string(number) + ": " + what);
}

// The error text in CompressRecords spells this limit out as well, so change both together.
constexpr std::size_t kMaxExpansion = 10;

}  // namespace

std::vector<NamedCharacter> ReadUnicodeData(std::istream& in) {
  std::vector<NamedCharacter> characters;
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto fields = SplitFields(line);
    if (fields.size() < 15) throw LineError(number, "expected 15 fields separated by ';'");
    std::uint32_t codePoint = 0;
    if (!ParseCodePoint(fields[0], &codePoint)) throw LineError(number, "bad code point");
    std::string_view name = fields[1];
    if (name.empty()) throw LineError(number, "empty name");
    if (name.front() == '<') {
      // Bracketed names are labels, not character names. Controls take their older name from field
      // 10 when there is one; other labels, such as the ends of ideograph ranges, are skipped.
      if (name != "<control>" || fields[10].empty()) continue;
      name = fields[10];
    }
    characters.push_back({codePoint, std::string(name)});
  }
  // The loop ends on a read error just as at the end of the input; only this test tells them
  // apart.
  if (in.bad()) throw std::runtime_error("UnicodeData.txt could not be read");
  return characters;
}

std::string EncodeRecords(const std::vector<NamedCharacter>& characters) {
  std::string records;
  for (const auto& character : characters) {
    const std::uint32_t cp = character.codePoint;
    // The code point takes four bytes, high byte first: U+0041 becomes 00 00 00 41. These bytes
    // can be zero, so a reader must take all four before looking for the zero that ends the name.
    records.push_back(static_cast<char>(cp >> 24));
    records.push_back(static_cast<char>((cp >> 16) & 0xFF));
    records.push_back(static_cast<char>((cp >> 8) & 0xFF));
    records.push_back(static_cast<char>(cp & 0xFF));
    records += character.name;
    records.push_back('\0');
  }
  return records;
}

std::string CompressRecords(const std::string& records) {
  // Starts as the worst-case size for the buffer; compress2 replaces it with the length really
  // used.
  uLongf size = compressBound(static_cast<uLong>(records.size()));
  std::string packed(size, '\0');
  const int status =
      compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(records.data()),
                static_cast<uLong>(records.size()), Z_BEST_COMPRESSION);
  if (status != Z_OK) throw std::runtime_error("compression failed (zlib status " + std::to_string(status) + ")");
  packed.resize(size);
  // Exactly 10 to 1 still passes: 1000 bytes may shrink to 100, but 1001 may not.
  if (records.size() > packed.size() * kMaxExpansion) {
    throw std::runtime_error("the names compress " + std::to_string(records.size() / packed.size()) +
                             " to 1, more than the 10 to 1 the palette accepts");
  }
  return packed;
}

}  // namespace velmor::unicodenames
