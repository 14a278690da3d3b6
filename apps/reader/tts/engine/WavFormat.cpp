/*
 * Reads and writes the fixed-size WAV header and the little-endian numbers in it. A WavHeader
 * holds both the raw bytes and the decoded fields: parsing copies the bytes and fills the fields,
 * while store() writes the fields back into the bytes. Code that changes a field must therefore
 * call store() before writing the bytes out.
 */
#include "apps/reader/tts/engine/WavFormat.h"

#include <cstring>

namespace velmor::tts {

uint16_t ReadLe16(const char* p) {
  // Read as unsigned because plain char may be signed, and a byte such as 0x80 would then spread
  // its sign over the upper bits. The bytes 0x80 0xBB give 0xBB80, which is 48000.
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(u[0] | (u[1] << 8));
}

uint32_t ReadLe32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(u[0]) | (static_cast<uint32_t>(u[1]) << 8) | (static_cast<uint32_t>(u[2]) << 16) |
         (static_cast<uint32_t>(u[3]) << 24);
}

void WriteLe16(char* p, uint16_t value) {
  p[0] = static_cast<char>(value & 0xFF);
  p[1] = static_cast<char>(value >> 8);
}

void WriteLe32(char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Writes back only these fields, leaving all other bytes as they were. The size at offset 4 counts
// what follows the first 8 bytes, which is 36 header bytes plus the data: 200 data bytes store
// 236.
void WavHeader::store() {
  WriteLe32(bytes.data() + 4, dataSize + 36);
  WriteLe16(bytes.data() + 22, channels);
  WriteLe32(bytes.data() + 24, sampleRate);
  WriteLe16(bytes.data() + 34, bitsPerSample);
  WriteLe32(bytes.data() + 40, dataSize);
}

bool ParseWavHeader(const char* bytes, size_t size, WavHeader& header) {
  if (size < kWavHeaderSize) return false;
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
  // The header is filled before the rate is tested, so it may have changed even when the result is
  // false.
  std::memcpy(header.bytes.data(), bytes, kWavHeaderSize);
  header.channels = ReadLe16(bytes + 22);
  header.sampleRate = ReadLe32(bytes + 24);
  header.bitsPerSample = ReadLe16(bytes + 34);
  header.dataSize = ReadLe32(bytes + 40);
  return header.sampleRate >= kMinWavSampleRate && header.sampleRate <= kMaxWavSampleRate;
}

bool ReadWavHeader(std::istream& in, WavHeader& header) {
  std::array<char, kWavHeaderSize> bytes{};
  if (!in.read(bytes.data(), bytes.size())) return false;
  return ParseWavHeader(bytes.data(), bytes.size(), header);
}

WavHeader MakeWavHeader(uint32_t dataSize, uint32_t sampleRate) {
  WavHeader header;
  char* b = header.bytes.data();
  std::memcpy(b, "RIFF", 4);
  std::memcpy(b + 8, "WAVE", 4);
  std::memcpy(b + 12, "fmt ", 4);
  WriteLe32(b + 16, 16);
  WriteLe16(b + 20, 1);  // PCM
  // Bytes per second for mono 16-bit sound, two per sample: 48000 Hz gives 96000.
  WriteLe32(b + 28, sampleRate * 2);
  WriteLe16(b + 32, 2);
  std::memcpy(b + 36, "data", 4);
  header.channels = 1;
  header.sampleRate = sampleRate;
  header.bitsPerSample = 16;
  header.dataSize = dataSize;
  // Needed because the fields set above are not yet in the bytes that writeWAVHeader sends out.
  header.store();
  return header;
}

void writeWAVHeader(std::ostream& out, uint32_t dataSize, uint32_t sampleRate) {
  const WavHeader header = MakeWavHeader(dataSize, sampleRate);
  out.write(header.bytes.data(), header.bytes.size());
}

void swapEndianness(std::vector<char>& data) {
  // Swaps the two bytes of each 16-bit sample; an odd last byte stays as it is. Writing the test
  // as i + 1 < size avoids the wrap-around that size() - 1 would have on empty data.
  for (size_t i = 0; i + 1 < data.size(); i += 2) std::swap(data[i], data[i + 1]);
}

}  // namespace velmor::tts
