/*
 * Each entry point follows one path: the whole header is read and checked, the sample bytes are
 * changed in memory, the size fields are patched into a copy of the header's raw bytes, and the
 * result is written in one go. Resampling and trimming share ReadWavFile and WriteWavFile. Joining
 * instead streams its inputs in two passes, because the output header comes first and needs the
 * summed size before any sample is copied. Failures are logged where they are found, and the
 * callers just pass on false.
 */
#include "apps/reader/tts/engine/WavUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "apps/reader/tts/TtsLog.h"
#include "apps/reader/tts/engine/WavFormat.h"
#include "shared/log/Join.h"

namespace velmor::tts {

namespace {

// The RIFF size field holds data size + 36 in 32 bits, so the data may take at most 4294967259
// bytes before that sum wraps.
constexpr uint64_t kMaxWavDataSize = 0xFFFFFFFFull - 36;

// A WAV file read whole: its header and its sample bytes (as many of the
// header's data size as the file really holds).
struct WavBytes {
  WavHeader header;
  std::vector<char> data;
};

// A file cut short still succeeds with fewer bytes than its header names, so callers must go by
// data.size() and not by header.dataSize.
bool ReadWavFile(const std::string& path, WavBytes& wav) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Error(kTtsLog, "Failed to open input file.");
    return false;
  }
  if (!ReadWavHeader(in, wav.header)) {
    log::Error(kTtsLog, "Invalid WAV file.");
    return false;
  }
  // Measuring the file first keeps a header that claims gigabytes from causing an allocation of
  // that size: the buffer gets the smaller of the claimed and the present byte count.
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  in.seekg(static_cast<std::streamoff>(kWavHeaderSize));
  const uint64_t available = end > static_cast<std::streamoff>(kWavHeaderSize) ? end - kWavHeaderSize : 0;
  wav.data.resize(std::min<uint64_t>(wav.header.dataSize, available));
  in.read(wav.data.data(), static_cast<std::streamsize>(wav.data.size()));
  // gcount() is what really arrived, so a read that stops early leaves no zero bytes posing as
  // samples.
  wav.data.resize(static_cast<size_t>(in.gcount()));
  return true;
}

// Writes the header bytes and the data; on failure removes the file.
bool WriteWavFile(const std::string& path, const std::array<char, kWavHeaderSize>& header,
                  const std::vector<char>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    log::Error(kTtsLog, "Failed to open output file.");
    return false;
  }
  out.write(header.data(), header.size());
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing flushes what the stream still buffers, so the check after it also catches a write that
  // fails only then, such as on a full disk.
  out.close();
  if (!out) {
    log::Error(kTtsLog, "Failed to write output file.");
    std::remove(path.c_str());
    return false;
  }
  return true;
}

// Both ends of the range are accepted; infinity and NaN are not.
bool PossibleRate(float rate) {
  return std::isfinite(rate) && rate >= static_cast<float>(kMinWavSampleRate) &&
         rate <= static_cast<float>(kMaxWavSampleRate);
}

}  // namespace

// Returns an empty vector both for empty input and for a rate it refuses, so a caller that must
// tell these apart checks the rate first. For example, 3 samples from 24000 to 48000 Hz give ratio
// 2 and 6 outputs; output 3 lies at position 1.5 and is the mean of samples 1 and 2.
std::vector<int16_t> ResampleSamples(const std::vector<int16_t>& samples, uint32_t sourceRate, float targetRate) {
  std::vector<int16_t> out;
  if (samples.empty() || sourceRate == 0 || !PossibleRate(targetRate)) return out;
  const size_t n = samples.size();
  const float ratio = targetRate / static_cast<float>(sourceRate);
  const auto m = static_cast<size_t>(static_cast<float>(n) * ratio);
  out.resize(m);
  for (size_t i = 0; i < m; ++i) {
    const float pos = static_cast<float>(i) / ratio;
    // Both indexes stop at the last sample. In the example, output 5 lies at 2.5, where i0 and i1
    // are both 2, so the last sample is repeated and nothing is read past the end.
    const size_t i0 = std::min(static_cast<size_t>(pos), n - 1);
    const size_t i1 = std::min(i0 + 1, n - 1);
    const float f = pos - static_cast<float>(i0);
    float value = static_cast<float>(samples[i0]) * (1.0f - f) + static_cast<float>(samples[i1]) * f;
    // Converting a float outside the int16_t range is undefined, so the value is bounded before
    // the cast.
    value = std::clamp(value, -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(value);  // truncated toward zero
  }
  return out;
}

bool resampleAudio(const std::string& inPath, const std::string& outPath, float targetRate) {
  WavBytes wav;
  if (!ReadWavFile(inPath, wav)) return false;
  // ResampleSamples would answer an impossible rate with no samples, and that would be written as
  // a valid empty file; the check here makes it a failure.
  if (!PossibleRate(targetRate)) {
    log::Error(kTtsLog, "Invalid target sample rate.");
    return false;
  }
  // The division drops a trailing odd byte, which is no complete sample.
  std::vector<int16_t> samples(wav.data.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(ReadLe16(&wav.data[2 * i]));
  const std::vector<int16_t> resampled = ResampleSamples(samples, wav.header.sampleRate, targetRate);

  WavHeader header = wav.header;
  // The header holds whole hertz, so a fraction is dropped here, while the resampling itself used
  // the rate as given.
  const auto rate = static_cast<uint32_t>(targetRate);
  const uint32_t dataSize = static_cast<uint32_t>(resampled.size() * 2);
  WriteLe32(header.bytes.data() + 24, rate);
  WriteLe32(header.bytes.data() + 28, rate * header.channels * (header.bitsPerSample / 8));
  WriteLe32(header.bytes.data() + 40, dataSize);
  WriteLe32(header.bytes.data() + 4, dataSize + 36);
  std::vector<char> data(resampled.size() * 2);
  for (size_t i = 0; i < resampled.size(); ++i) WriteLe16(&data[2 * i], static_cast<uint16_t>(resampled[i]));
  if (!WriteWavFile(outPath, header.bytes, data)) return false;
  log::Debug(kTtsLog, "Resampling complete.");
  return true;
}

bool trimAudioStart(const std::string& inPath, const std::string& outPath, float seconds) {
  WavBytes wav;
  if (!ReadWavFile(inPath, wav)) return false;
  const float frames = seconds * static_cast<float>(wav.header.sampleRate);
  // A negative, infinite or NaN length cuts nothing. 0.1 s at 48000 Hz is 4800 frames, which for
  // mono 16-bit audio is 9600 bytes.
  const uint64_t cutFrames = std::isfinite(frames) && frames > 0 ? static_cast<uint64_t>(frames) : 0;
  const uint64_t cut = uint64_t{wav.header.bitsPerSample / 8u} * wav.header.channels * cutFrames;
  // Limiting the cut to the bytes present keeps the erase within the vector and the new data size
  // from going below zero.
  const auto t = static_cast<uint32_t>(std::min<uint64_t>(cut, wav.data.size()));

  WavHeader header = wav.header;
  const uint32_t riffSize = ReadLe32(header.bytes.data() + 4);
  // The subtraction is unsigned, so a RIFF size smaller than the cut would wrap; 36, the size for
  // a file without samples, is written instead.
  WriteLe32(header.bytes.data() + 4, riffSize >= t ? riffSize - t : 36);
  // Taken from the bytes really read, so the data size comes out right even when the input was
  // shorter than its header said.
  WriteLe32(header.bytes.data() + 40, static_cast<uint32_t>(wav.data.size()) - t);
  wav.data.erase(wav.data.begin(), wav.data.begin() + t);
  if (!WriteWavFile(outPath, header.bytes, wav.data)) return false;
  log::Debug(kTtsLog, "Audio trimming complete.");
  return true;
}

bool ConcatenateWAVFiles(const std::vector<std::string>& inputs, const std::string& outPath) {
  // First pass: every input must open and match the first one's format, so
  // that nothing is written for a line that cannot be joined whole.
  WavHeader out = MakeWavHeader(0, 48000);
  // Summed in 64 bits, because several 32-bit sizes can exceed 32 bits before the limit is
  // checked.
  uint64_t total = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::ifstream in(inputs[i], std::ios::binary);
    if (!in) {
      log::Error(kTtsLog, log::Join("Failed to open ", inputs[i]));
      return false;
    }
    WavHeader header;
    if (!ReadWavHeader(in, header)) {
      log::Error(kTtsLog, log::Join("Invalid WAV file: ", inputs[i]));
      return false;
    }
    // The 24 bytes compared from offset 12 are the format chunk, up to and including the bits per
    // sample. The RIFF size at 4 and the data size at 40 lie outside, since they may differ
    // between inputs.
    if (i == 0) {
      out = header;
    } else if (std::memcmp(header.bytes.data() + 12, out.bytes.data() + 12, 24) != 0) {
      log::Error(kTtsLog, log::Join("Incompatible WAV format in ", inputs[i]));
      return false;
    }
    total += header.dataSize;
  }
  if (total > kMaxWavDataSize) {
    log::Error(kTtsLog, "Joined audio is too long for one WAV file.");
    return false;
  }
  WriteLe32(out.bytes.data() + 40, static_cast<uint32_t>(total));
  WriteLe32(out.bytes.data() + 4, static_cast<uint32_t>(total) + 36);

  std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
  if (!file) {
    log::Error(kTtsLog, "Failed to create output file");
    return false;
  }
  file.write(out.bytes.data(), out.bytes.size());
  // One 64 KiB buffer serves every input, so memory use does not grow with the length of the line.
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (const std::string& input : inputs) {
    // An input can vanish or change between the passes, so it is checked again; by now the output
    // has been started and must be removed on failure.
    std::ifstream in(input, std::ios::binary);
    WavHeader header;
    if (!in || !ReadWavHeader(in, header)) {
      log::Error(kTtsLog, log::Join("Failed to open ", input));
      ok = false;
      break;
    }
    // The header's size decides how much is copied, so anything after the data chunk stays out of
    // the joined samples.
    uint64_t left = header.dataSize;
    while (left > 0 && in) {
      in.read(buffer.data(), static_cast<std::streamsize>(std::min<uint64_t>(left, buffer.size())));
      file.write(buffer.data(), in.gcount());
      left -= static_cast<uint64_t>(in.gcount());
    }
    // Bytes missing at the end of a cut-short file count as silence.
    std::fill(buffer.begin(), buffer.end(), 0);
    // The output header already promises the summed size, so a gap must be filled: with 1000 bytes
    // promised and 600 read, 400 zero bytes follow.
    while (left > 0) {
      const auto n = std::min<uint64_t>(left, buffer.size());
      file.write(buffer.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
  }
  file.close();
  // An input failure was logged in the loop, so only a write failure is logged here and each
  // failure gives one message.
  if (!ok || !file) {
    if (ok) log::Error(kTtsLog, "Failed to write output file.");
    std::remove(outPath.c_str());
    return false;
  }
  log::Debug(kTtsLog, [&] { return log::Join("Concatenation complete. Output saved to ", outPath); });
  return true;
}

}  // namespace velmor::tts
