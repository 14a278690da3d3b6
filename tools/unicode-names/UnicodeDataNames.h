// The character names of the Unicode Character Database's UnicodeData.txt,
// written as the palette's names file: records of a 4-byte big-endian code
// point, the name in UTF-8 and a 0x00 terminator, the whole packed as one
// zlib stream.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::unicodenames {

struct NamedCharacter {
  std::uint32_t codePoint;
  std::string name;
  bool operator==(const NamedCharacter&) const = default;
};

// A line of UnicodeData.txt that is not well formed; the message names the
// line's number.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every character the file names, in file order. A control character
// ("<control>") takes its Unicode 1.0 name (the tenth field, for example
// "LINE FEED (LF)") when it has one; the ranges written as "<..., First>" and
// "<..., Last>" (ideographs, syllables, private use, surrogates) name no
// single character and are left out. Throws FormatError for a line with
// fewer than 15 fields, a code point that is not 4 to 6 hexadecimal digits
// or lies above U+10FFFF, or an empty name.
std::vector<NamedCharacter> ReadUnicodeData(std::istream& in);

// The records of the names file, uncompressed.
std::string EncodeRecords(const std::vector<NamedCharacter>& characters);

// `records` as one zlib stream (best compression). Throws std::runtime_error
// when the records would unpack to more than 10 times the stream's size,
// which the palette refuses to load.
std::string CompressRecords(const std::string& records);

}  // namespace velmor::unicodenames
