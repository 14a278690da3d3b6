// WAV fixtures for the engine's tests: files written byte by byte in the
// 44-byte layout, and their fields read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/reader/tts/engine/WavFormat.h"
#include "testing/test_support.h"

namespace velmor::tts::testing {

// The two counts that depend on channels and bits are patched in by hand, after store(), so that
// these bytes are the final ones. Stereo at 48000 Hz and 16 bits gives 48000 * 2 * 2 = 192000
// bytes per second at offset 28 and 4 bytes per frame at offset 32. dataSize is written as given,
// so a test can declare more data than it writes.
inline std::string Header(uint32_t dataSize, uint32_t rate, uint16_t channels = 1, uint16_t bits = 16) {
  WavHeader h = MakeWavHeader(dataSize, rate);
  h.channels = channels;
  h.bitsPerSample = bits;
  h.store();
  WriteLe32(h.bytes.data() + 28, rate * channels * (bits / 8));
  WriteLe16(h.bytes.data() + 32, static_cast<uint16_t>(channels * (bits / 8)));
  return std::string(h.bytes.data(), h.bytes.size());
}

inline std::string Samples(const std::vector<int16_t>& samples) {
  std::string out(samples.size() * 2, '\0');
  for (size_t i = 0; i < samples.size(); ++i) WriteLe16(&out[2 * i], static_cast<uint16_t>(samples[i]));
  return out;
}

inline std::string WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, uint32_t rate) {
  velmor::testing::WriteFile(path, Header(static_cast<uint32_t>(samples.size() * 2), rate) + Samples(samples));
  return path.string();
}

// The file's header (checked) and samples.
struct Wav {
  WavHeader header;
  std::vector<int16_t> samples;
  size_t fileSize = 0;
};

inline Wav ReadWav(const std::filesystem::path& path) {
  const std::string bytes = velmor::testing::ReadFile(path);
  Wav wav;
  wav.fileSize = bytes.size();
  if (!ParseWavHeader(bytes.data(), bytes.size(), wav.header)) return wav;
  // Reads to the end of the file, not to dataSize, so tests compare both. A last odd byte is
  // dropped.
  for (size_t i = kWavHeaderSize; i + 1 < bytes.size(); i += 2)
    wav.samples.push_back(static_cast<int16_t>(ReadLe16(&bytes[i])));
  return wav;
}

}  // namespace velmor::tts::testing
