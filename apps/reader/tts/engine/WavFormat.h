// The one WAV layout the speech engine reads and writes: a 44-byte header
// (RIFF, a 16-byte "fmt " chunk, then the "data" chunk), little-endian,
// followed directly by signed 16-bit little-endian samples.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace velmor::tts {

inline constexpr size_t kWavHeaderSize = 44;

// Sample rates outside this range are refused as impossible for speech audio
// (a rate of 0 would be divided by; a rate of a few Hz would make the
// resampler's output enormous).
inline constexpr uint32_t kMinWavSampleRate = 1000;
inline constexpr uint32_t kMaxWavSampleRate = 768000;

// The header as read: the raw bytes (so that a rewritten header keeps every
// byte it does not change) and the fields the utilities use.
struct WavHeader {
  std::array<char, kWavHeaderSize> bytes{};
  uint16_t channels = 0;       // offset 22
  uint32_t sampleRate = 0;     // offset 24
  uint16_t bitsPerSample = 0;  // offset 34
  uint32_t dataSize = 0;       // offset 40

  // Writes the fields back into `bytes` (RIFF size = data size + 36).
  void store();
};

// Reads 44 bytes and checks them: "RIFF" at 0, "WAVE" at 8 and a possible
// sample rate. False when the stream is shorter or either check fails.
bool ReadWavHeader(std::istream& in, WavHeader& header);

// Reads a header from the bytes (at least 44 of them), as ReadWavHeader.
bool ParseWavHeader(const char* bytes, size_t size, WavHeader& header);

// The header for mono 16-bit PCM: RIFF size data + 36, format chunk of 16,
// format 1, 1 channel, the rate, byte rate rate * 2, block align 2, 16 bits,
// data size.
WavHeader MakeWavHeader(uint32_t dataSize, uint32_t sampleRate);

// Writes that header to the stream.
void writeWAVHeader(std::ostream& out, uint32_t dataSize, uint32_t sampleRate);

// Swaps the two bytes of every complete 16-bit sample in place; a trailing
// odd byte is left as it is.
void swapEndianness(std::vector<char>& data);

// Little-endian helpers on raw header bytes.
uint16_t ReadLe16(const char* p);
uint32_t ReadLe32(const char* p);
void WriteLe16(char* p, uint16_t value);
void WriteLe32(char* p, uint32_t value);

}  // namespace velmor::tts
