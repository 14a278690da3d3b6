// The Unicode character names the palette shows in its status bar, read once
// from the names file among the palette's resources.
//
// The file is one zlib stream (a path ending in ".z") or, under any other
// name, the plain data: records back to back, each a 4-byte big-endian code
// point, the name in UTF-8 and a 0x00 terminator. A compressed file may
// unpack to at most 10 times its own size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmor::palette {

class UnicodeNameLookup {
 public:
  UnicodeNameLookup() = default;

  // Reads the file at `path`: as compressed when the path ends in ".z"
  // (lower case), as plain records otherwise. False when the file cannot be
  // read or unpacked; the table then stays empty and every name reads
  // "Unknown".
  bool initialize(const std::string& path);
  bool loadCompressedData(const std::string& path);
  bool loadUncompressedData(const std::string& path);
  // Parses the records of the unpacked file into m_names (the file itself is
  // not kept). A record cut short at the end is dropped; a later record for
  // the same code point replaces an earlier one.
  void processData(const std::vector<unsigned char>& data);

  // The stored name (possibly empty), or "Unknown" when there is none.
  std::string getCharacterName(std::uint32_t codePoint) const;

  std::size_t size() const { return m_names.size(); }
  bool isCompressed() const { return m_isCompressed; }

 private:
  std::unordered_map<std::uint32_t, std::string> m_names;
  bool m_isCompressed = false;
};

}  // namespace velmor::palette
