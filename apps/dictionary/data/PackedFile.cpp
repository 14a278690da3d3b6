// Packing and unpacking the shipped dictionary data container.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionaryPacking.h"
#include "shared/log/Join.h"

namespace velmor::dictdata {

namespace {

constexpr size_t kSizeFieldBytes = 4;
// The largest plain database a container may announce.
constexpr std::uint64_t kMaxPlainBytes = 1ull << 30;
// Deflate cannot shrink data by more than about 1032 to 1; a size field
// beyond that ratio to the payload cannot be true.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kRatioSlack = 1024;

// An empty file counts as read and gives an empty string, so a caller that needs a minimum length
// must check it.
bool readWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// XORs every byte with the key, repeated; an empty key leaves the bytes.
void scramble(unsigned char* bytes, size_t size, const std::string& key) {
  // Without this return an empty key would make the modulo below divide by zero. XOR undoes
  // itself, so packing and unpacking share this function; both must start it at the first
  // compressed byte, not at the size field.
  if (key.empty()) return;
  for (size_t i = 0; i < size; ++i) bytes[i] ^= static_cast<unsigned char>(key[i % key.size()]);
}

// Writes the bytes to `path` (created or truncated); false when the file
// cannot be opened, written or closed.
bool writeWholeFile(const std::string& path, const std::string& head, const unsigned char* bytes, size_t size,
                    bool& opened) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Reported apart from the result so that the callers can tell a failed open from a failed write
  // in their messages.
  opened = static_cast<bool>(out);
  if (!opened) return false;
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  // Closing flushes the buffered bytes, so a full disk may only show here; the stream state is
  // therefore tested afterwards.
  out.close();
  return !out.fail();
}

}  // namespace

bool uncompressDB(const std::string& inputPath, const std::string& outputPath, const std::string& key) {
  std::string packed;
  if (!readWholeFile(inputPath, packed)) {
    log::Error(kDictionaryLog, "Failed to open input file.");
    return false;
  }
  if (packed.size() < kSizeFieldBytes) {
    log::Error(kDictionaryLog, "Input file is too short.");
    return false;
  }
  std::uint64_t announced = 0;
  for (size_t i = 0; i < kSizeFieldBytes; ++i) {
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300. The cast to
    // unsigned char keeps a byte of 0x80 or more from being sign-extended into the higher bits.
    announced |= static_cast<std::uint64_t>(static_cast<unsigned char>(packed[i])) << (8 * i);
  }
  // Cannot wrap below zero, since shorter files were turned away above.
  const std::uint64_t payloadSize = packed.size() - kSizeFieldBytes;
  // With a payload of 10 bytes the limit is 10 * 1032 + 1024 = 11344 bytes. This must stay ahead
  // of the allocation, which trusts the announced size.
  if (announced > kMaxPlainBytes || announced > payloadSize * kMaxInflateRatio + kRatioSlack) {
    log::Error(kDictionaryLog,
               log::Join("Invalid uncompressed size: ", announced, " bytes from ", payloadSize, " bytes of data."));
    return false;
  }
  auto* payload = reinterpret_cast<unsigned char*>(packed.data()) + kSizeFieldBytes;
  scramble(payload, payloadSize, key);

  std::vector<unsigned char> plain(announced);
  uLongf plainSize = static_cast<uLongf>(announced);
  // plainSize goes in as the room available and comes out as the bytes written. A stream that
  // inflates to more than was announced fails here instead of overrunning the buffer.
  const int status = uncompress(plain.data(), &plainSize, payload, static_cast<uLong>(payloadSize));
  if (status != Z_OK) {
    log::Error(kDictionaryLog, log::Join("Decompression failed. Status: ", status));
    return false;
  }
  bool opened = false;
  if (!writeWholeFile(outputPath, {}, plain.data(), plainSize, opened)) {
    log::Error(kDictionaryLog, (opened ? "Failed to write output file." : "Failed to open output file."));
    return false;
  }
  return true;
}

bool compressDB(const std::string& inputPath, const std::string& outputPath, const std::string& key) {
  std::string plain;
  if (!readWholeFile(inputPath, plain)) {
    log::Error(kDictionaryLog, "Failed to open input file.");
    return false;
  }
  if (plain.size() > std::numeric_limits<std::uint32_t>::max()) {
    log::Error(kDictionaryLog, "Input file is too large for the size field.");
    return false;
  }
  // The worst-case size for this input, so compress2 has enough room even when the data does not
  // shrink; it then lowers packedSize to the real length.
  uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(plain.data()),
                static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK) {
    log::Error(kDictionaryLog, "Compression failed.");
    return false;
  }
  // Drops the unused tail of the worst-case buffer, which would otherwise be scrambled and written
  // as payload.
  packed.resize(packedSize);
  scramble(packed.data(), packed.size(), key);

  std::string sizeField(kSizeFieldBytes, '\0');
  // Mirrors the reading loop in uncompressDB: a size of 300 (0x012C) is stored as 2C 01 00 00. It
  // holds the plain size, not the packed one, and stays unscrambled.
  for (size_t i = 0; i < kSizeFieldBytes; ++i) sizeField[i] = static_cast<char>((plain.size() >> (8 * i)) & 0xFF);
  bool opened = false;
  if (!writeWholeFile(outputPath, sizeField, packed.data(), packed.size(), opened)) {
    log::Error(kDictionaryLog, (opened ? "Failed to write output file." : "Failed to open output file."));
    return false;
  }
  log::Info(kDictionaryLog, "Compression and encryption completed successfully.");
  return true;
}

}  // namespace velmor::dictdata
