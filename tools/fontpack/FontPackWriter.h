// Writes the suite's font-pack containers (layout in FontPackFormat.h): the
// tool that makes the shipped packs, and the fixtures of the font tests and
// benchmarks.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmor::fonts {

struct PackHeader {
  std::string header;   // the 50 uninterpreted bytes (shorter text is zero-padded)
  std::string name;     // at most 35 bytes
  std::string version;  // at most 10 bytes
};

struct PackFont {
  std::string name;  // the file name stored in the record, at most 32 bytes
  std::string data;  // the font file's bytes
};

// The 104 bytes before the first record. Throws std::invalid_argument when a
// field does not fit or cannot be stored.
std::string EncodePackPrefix(const PackHeader& header, std::size_t fontCount);
// One font record. Throws std::invalid_argument when the name cannot be
// stored or the data is longer than the 8-digit length field allows.
std::string EncodeFontRecord(const PackFont& font);

// A whole container.
std::string EncodePack(const PackHeader& header, const std::vector<PackFont>& fonts);

// Writes the container to `out`, reading each font file from disk in turn
// (one font in memory at a time). `files` pairs a stored name with a path.
// Throws std::runtime_error when a file cannot be read or the output fails.
void WritePack(std::ostream& out, const PackHeader& header,
               const std::vector<std::pair<std::string, std::string>>& files);

// The header text the suite's packs carry.
inline constexpr char kDefaultHeader[] = "Velmor Kivra font pack";

}  // namespace velmor::fonts
