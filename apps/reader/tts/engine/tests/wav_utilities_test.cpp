/*
 * Runs the WAV helpers on small generated files: header writing, byte swapping, resampling,
 * trimming and joining. Most tests write their inputs into a temporary folder, call one helper
 * with the paths, then read the result back through ReadWav or compare it byte by byte with a
 * header and samples built by the fixtures. CapturedLog collects what a call reports, with success
 * messages in Notes() and failures in Problems(), and both are compared word for word.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/reader/tts/engine/WavFormat.h"
#include "apps/reader/tts/engine/WavUtilities.h"
#include "apps/reader/tts/engine/tests/wav_test_files.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::tts {

namespace {

namespace fs = std::filesystem;
using tts::testing::Header;
using tts::testing::ReadWav;
using tts::testing::WriteWav;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

// Sample i holds i * step, so a value found in the output tells which input position it came from.
// That works only while the product fits 16 bits: 5000 samples with step 1 end at 4999, and 100
// with step 30 at 2970.
std::vector<int16_t> Ramp(size_t count, int16_t step) {
  std::vector<int16_t> out;
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<int16_t>(static_cast<int>(i) * step));
  return out;
}

TEST(WavHeader, MonoSixteenBitHeaderByteForByte) {
  std::ostringstream out;
  writeWAVHeader(out, 1000, 48000);
  // The explicit length of 4 keeps the zero bytes, which would otherwise end the string. The RIFF
  // size is 1000 + 36 = 1036, or 0x040C, low byte first, and the byte rate is 48000 * 2 = 96000,
  // or 0x17700.
  const std::string expected = std::string("RIFF") + std::string("\x0C\x04\x00\x00", 4) + "WAVE" + "fmt " +
                               std::string("\x10\0\0\0", 4) + std::string("\x01\x00\x01\x00", 4) +
                               std::string("\x80\xBB\x00\x00", 4) + std::string("\x00\x77\x01\x00", 4) +
                               std::string("\x02\x00\x10\x00", 4) + "data" + std::string("\xE8\x03\x00\x00", 4);
  EXPECT_EQ(out.str(), expected);
}

TEST(WavHeader, SwapEndiannessSwapsWholeSamplesOnly) {
  std::vector<char> data = {1, 2, 3, 4, 5};
  swapEndianness(data);
  // The fifth byte has no partner and stays where it is.
  EXPECT_EQ(data, (std::vector<char>{2, 1, 4, 3, 5}));
}

TEST(Resample, HundredSamplesAtSixteenKilohertzBecomeThreeHundredAtFortyEight) {
  const fs::path dir = MakeTempDir();
  std::vector<int16_t> in = Ramp(100, 30);
  // These values stand out from the ramp, so blending at the start and holding at the end can be
  // told apart from ordinary ramp samples. Output sample i lies at input position i * 16000 /
  // 48000, which is i / 3.
  in[0] = 1000;
  in[1] = 2000;
  in[99] = -1000;
  const std::string src = WriteWav(dir / "in.wav", in, 16000);
  velmor::testing::CapturedLog out(true);
  ASSERT_TRUE(resampleAudio(src, (dir / "out.wav").string(), 48000));
  EXPECT_EQ(out.Notes(), "Resampling complete.\n");

  const tts::testing::Wav wav = ReadWav(dir / "out.wav");
  EXPECT_EQ(wav.header.sampleRate, 48000u);
  EXPECT_EQ(ReadLe32(wav.header.bytes.data() + 28), 96000u);
  // 300 samples of 2 bytes make 600, and the RIFF size adds 36 to that.
  EXPECT_EQ(wav.header.dataSize, 600u);
  EXPECT_EQ(ReadLe32(wav.header.bytes.data() + 4), 636u);
  ASSERT_EQ(wav.samples.size(), 300u);
  EXPECT_EQ(wav.samples[0], 1000);
  EXPECT_EQ(wav.samples[1], 1333);  // two thirds of 1000 and a third of 2000
  EXPECT_EQ(wav.samples[2], 1666);
  EXPECT_EQ(wav.samples[3], 2000);
  // The last samples read input sample 99 and never past it.
  EXPECT_EQ(wav.samples[297], -1000);
  // Output 299 lies at input position 99.67, where no sample 100 exists to blend with, so the last
  // value is held.
  EXPECT_EQ(wav.samples[299], -1000);
}

TEST(Resample, NegativeSamplesAreTruncatedTowardZero) {
  // The exact value is -1333.33. Rounding down would give -1334.
  EXPECT_EQ(ResampleSamples({-1000, -2000}, 16000, 48000)[1], -1333);
}

TEST(Resample, RefusesWhatIsNoUsableWavFile) {
  const fs::path dir = MakeTempDir();
  const std::string out = (dir / "out.wav").string();
  // Each file fails for a different reason: the first has a full header whose rate is 0, the
  // second is longer than 44 bytes but has the wrong content, and the third ends inside the
  // header.
  WriteFile(dir / "zero-rate.wav", Header(4, 0) + std::string(4, '\1'));
  WriteFile(dir / "text.wav", "not a wave file at all, but long enough to read a header");
  WriteFile(dir / "short.wav", "RIFF");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(dir / "missing.wav").string(), "Failed to open input file.\n"},
      {(dir / "zero-rate.wav").string(), "Invalid WAV file.\n"},
      {(dir / "text.wav").string(), "Invalid WAV file.\n"},
      {(dir / "short.wav").string(), "Invalid WAV file.\n"},
  };
  for (const auto& c : cases) {
    velmor::testing::CapturedLog err(true);
    EXPECT_FALSE(resampleAudio(c.path, out, 48000)) << c.path;
    EXPECT_FALSE(trimAudioStart(c.path, out, 0.1f)) << c.path;
    // The message is expected twice, once from resampling and once from trimming, since both calls
    // log into the same capture. Neither may leave an output file behind.
    EXPECT_EQ(err.Problems(), c.message + c.message) << c.path;
    EXPECT_FALSE(fs::exists(out));
  }
  const std::string good = WriteWav(dir / "good.wav", Ramp(10, 1), 16000);
  velmor::testing::CapturedLog err(true);
  EXPECT_FALSE(resampleAudio(good, out, 0));
  EXPECT_FALSE(resampleAudio(good, (dir / "no-folder" / "out.wav").string(), 48000));
  // The input is good here, so the two messages come from the target rate of 0 and the folder that
  // does not exist, in the order of the calls.
  EXPECT_EQ(err.Problems(), "Invalid target sample rate.\nFailed to open output file.\n");
}

// At 48000 Hz, 0.1 seconds are 4800 samples, so 5000 leave 200. A file of exactly that length, or
// a shorter one, still succeeds and leaves a header with no samples. The rounds share out.wav, so
// the later ones also show that a longer old result is replaced.
TEST(Trim, CutsTheGivenTimeFromTheStart) {
  const fs::path dir = MakeTempDir();
  const struct {
    size_t samples;
    size_t left;
  } cases[] = {{5000, 200}, {4800, 0}, {4000, 0}};
  for (const auto& c : cases) {
    const std::string src = WriteWav(dir / "in.wav", Ramp(c.samples, 1), 48000);
    velmor::testing::CapturedLog out(true);
    ASSERT_TRUE(trimAudioStart(src, (dir / "out.wav").string(), 0.1f));
    EXPECT_EQ(out.Notes(), "Audio trimming complete.\n");
    const tts::testing::Wav wav = ReadWav(dir / "out.wav");
    EXPECT_EQ(wav.samples.size(), c.left) << c.samples;
    EXPECT_EQ(wav.header.dataSize, 2 * c.left);
    EXPECT_EQ(ReadLe32(wav.header.bytes.data() + 4), 2 * c.left + 36);
    if (c.left > 0) {
      // With a ramp of step 1, the first sample kept carries its old index.
      EXPECT_EQ(wav.samples[0], 4800);
    }
  }
}

TEST(Concatenate, JoinsTheFilesInOrder) {
  const fs::path dir = MakeTempDir();
  const std::string a = WriteWav(dir / "a.wav", {1, 2, 3}, 48000);
  const std::string b = WriteWav(dir / "b.wav", {4, 5}, 48000);
  const std::string out = (dir / "out.wav").string();
  velmor::testing::CapturedLog stdoutCapture(true);
  ASSERT_TRUE(ConcatenateWAVFiles({a, b, a}, out));
  EXPECT_EQ(stdoutCapture.Notes(), "Concatenation complete. Output saved to " + out + "\n");
  // Eight samples give a data size of 16. The output has a single header, and the same path may be
  // listed twice.
  EXPECT_EQ(ReadFile(out), Header(16, 48000) + tts::testing::Samples({1, 2, 3, 4, 5, 1, 2, 3}));
}

TEST(Concatenate, NoInputGivesAHeaderOnlyFile) {
  const fs::path out = MakeTempDir() / "out.wav";
  ASSERT_TRUE(ConcatenateWAVFiles({}, out.string()));
  // There is no first file to take a rate from, so the header carries 48000.
  EXPECT_EQ(ReadFile(out), Header(0, 48000));
  EXPECT_EQ(fs::file_size(out), 44u);
}

TEST(Concatenate, ACutShortFileEndsInSilence) {
  const fs::path dir = MakeTempDir();
  // The header declares 8 bytes but only 4 follow. The output keeps the declared size, so the two
  // samples that cannot be read become zeros.
  WriteFile(dir / "short.wav", Header(8, 48000) + tts::testing::Samples({7, 8}));
  ASSERT_TRUE(ConcatenateWAVFiles({(dir / "short.wav").string()}, (dir / "out.wav").string()));
  EXPECT_EQ(ReadFile(dir / "out.wav"), Header(8, 48000) + tts::testing::Samples({7, 8, 0, 0}));
}

TEST(Concatenate, WritesNothingWhenAFileIsMissingOrDiffers) {
  const fs::path dir = MakeTempDir();
  const std::string fast = WriteWav(dir / "fast.wav", {1, 2}, 48000);
  const std::string slow = WriteWav(dir / "slow.wav", {1, 2}, 22050);
  WriteFile(dir / "stereo.wav", Header(4, 48000, 2) + tts::testing::Samples({1, 2}));
  WriteFile(dir / "zero-rate.wav", Header(4, 0) + tts::testing::Samples({1, 2}));
  const std::string missing = (dir / "missing.wav").string();
  const std::string stereo = (dir / "stereo.wav").string();
  const std::string zero = (dir / "zero-rate.wav").string();
  // In the first three cases the first file is good and the second one fails, by rate, by channel
  // count or by being absent. In the last, the leading file is refused itself. The message names
  // the file at fault, and no output may exist even though a good file came first.
  const struct {
    std::vector<std::string> inputs;
    std::string message;
  } cases[] = {
      {{fast, slow}, "Incompatible WAV format in " + slow + "\n"},
      {{fast, stereo}, "Incompatible WAV format in " + stereo + "\n"},
      {{fast, missing}, "Failed to open " + missing + "\n"},
      {{zero, fast}, "Invalid WAV file: " + zero + "\n"},
  };
  const std::string out = (dir / "out.wav").string();
  for (const auto& c : cases) {
    velmor::testing::CapturedLog err(true);
    EXPECT_FALSE(ConcatenateWAVFiles(c.inputs, out));
    EXPECT_EQ(err.Problems(), c.message);
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
  velmor::testing::CapturedLog err(true);
  EXPECT_FALSE(ConcatenateWAVFiles({fast}, (dir / "no-folder" / "out.wav").string()));
  EXPECT_EQ(err.Problems(), "Failed to create output file\n");
}

}  // namespace

}  // namespace velmor::tts
