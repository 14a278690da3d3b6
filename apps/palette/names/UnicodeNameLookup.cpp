/*
 * Loads a table of character names from a file and answers lookups from it. The path's ending
 * picks the loader; both loaders read the whole file into memory and hand plain records to one
 * parser, which fills the map. Parsing adds to the map without clearing it, so a further load
 * merges into what is there.
 */
#include "apps/palette/names/UnicodeNameLookup.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "shared/log/Log.h"

namespace velmor::palette {

namespace {

constexpr log::Category kPaletteLog{"palette"};

// The file's bytes, or false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Error(kPaletteLog, "Failed to open file: " + path);
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    log::Error(kPaletteLog, "Failed to open file: " + path);
    bytes->clear();
    return false;
  }
  return true;
}

// How much larger than the file its unpacked records may be.
constexpr std::size_t kMaxExpansion = 10;

}  // namespace

bool UnicodeNameLookup::initialize(const std::string& path) {
  // The length test comes first because size() - 2 would wrap around for a shorter path.
  if (path.size() >= 2 && path.compare(path.size() - 2, 2, ".z") == 0) {
    m_isCompressed = true;
    return loadCompressedData(path);
  }
  m_isCompressed = false;
  return loadUncompressedData(path);
}

bool UnicodeNameLookup::loadCompressedData(const std::string& path) {
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, &file)) return false;

  // The unpacked size isn't known beforehand, so the buffer is set by the limit: a 1000-byte file
  // gets 10000 bytes, and uncompress fails if that is too small.
  std::vector<unsigned char> data(file.size() * kMaxExpansion);
  uLongf unpacked = static_cast<uLongf>(data.size());
  const int status = uncompress(data.data(), &unpacked, file.data(), static_cast<uLong>(file.size()));
  if (status != Z_OK) {
    log::Error(kPaletteLog, "Decompression failed");
    return false;
  }
  // Cuts the buffer to the length uncompress reported; the zero bytes left behind it would
  // otherwise parse as empty names for code point 0.
  data.resize(unpacked);
  processData(data);
  return true;
}

bool UnicodeNameLookup::loadUncompressedData(const std::string& path) {
  std::vector<unsigned char> data;
  if (!ReadWholeFile(path, &data)) return false;
  processData(data);
  return true;
}

void UnicodeNameLookup::processData(const std::vector<unsigned char>& data) {
  const unsigned char* p = data.data();
  const unsigned char* const end = p + data.size();
  while (p < end) {
    if (end - p <= 4) break;  // no room for a code point and a terminator
    // Bytes 00 00 0B 9C give 0x0B9C. Each byte is widened to unsigned 32 bits before shifting, so
    // a high first byte cannot overflow a signed int.
    const std::uint32_t codePoint =
        (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    const unsigned char* const name = p + 4;
    const unsigned char* const terminator = std::find(name, end, 0);
    if (terminator == end) break;  // the last record was cut short
    m_names.insert_or_assign(codePoint, std::string(name, terminator));
    p = terminator + 1;
  }
}

std::string UnicodeNameLookup::getCharacterName(std::uint32_t codePoint) const {
  const auto found = m_names.find(codePoint);
  return found == m_names.end() ? std::string("Unknown") : found->second;
}

}  // namespace velmor::palette
