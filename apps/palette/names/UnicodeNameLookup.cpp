#include "apps/palette/names/UnicodeNameLookup.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

// The file's bytes, or false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "Failed to open file: " << path << std::endl;
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << "Failed to open file: " << path << std::endl;
    bytes->clear();
    return false;
  }
  return true;
}

// How much larger than the file its unpacked records may be.
constexpr std::size_t kMaxExpansion = 10;

}  // namespace

bool UnicodeNameLookup::initialize(const std::string& path) {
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

  m_data.resize(file.size() * kMaxExpansion);
  uLongf unpacked = static_cast<uLongf>(m_data.size());
  const int status = uncompress(m_data.data(), &unpacked, file.data(), static_cast<uLong>(file.size()));
  if (status != Z_OK) {
    std::cerr << "Decompression failed" << std::endl;
    m_data.clear();
    m_data.shrink_to_fit();
    return false;
  }
  m_data.resize(unpacked);
  m_data.shrink_to_fit();
  processData();
  return true;
}

bool UnicodeNameLookup::loadUncompressedData(const std::string& path) {
  if (!ReadWholeFile(path, &m_data)) return false;
  processData();
  return true;
}

void UnicodeNameLookup::processData() {
  const unsigned char* p = m_data.data();
  const unsigned char* const end = p + m_data.size();
  while (p < end) {
    if (end - p <= 4) break;  // no room for a code point and a terminator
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
