// The reader's sound output through SDL2's disk driver, which writes what the
// device plays to a file at the pace of real playback.
#include "platform/audio_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::platform {
namespace {

namespace fs = std::filesystem;
using Clock = AudioOutput::Clock;

std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A mono 16-bit PCM WAV of a tone that never passes through zero for long.
std::vector<int16_t> WriteTone(const fs::path& path, uint32_t rate, uint32_t count) {
  std::vector<int16_t> samples(count);
  for (uint32_t i = 0; i < count; ++i)
    samples[i] = static_cast<int16_t>(8000 + 4000 * std::sin(static_cast<double>(i) * 0.05));
  const uint32_t bytes = count * 2;
  std::string wav = "RIFF" + Le(36 + bytes, 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(rate, 4) +
                    Le(rate * 2, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(bytes, 4);
  wav.append(reinterpret_cast<const char*>(samples.data()), bytes);
  testing::WriteFile(path, wav);
  return samples;
}

std::vector<int16_t> Played(const fs::path& path) {
  const std::string bytes = testing::ReadFile(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_played.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  fs::path m_dir = testing::MakeTempDir("audio");
  fs::path m_played = m_dir / "played.raw";
};

TEST_F(AudioOutputTest, PlaysFilesOneAfterTheOtherWholeAndInOrder) {
  const auto first = WriteTone(m_dir / "a.wav", 48000, 12000);
  const auto second = WriteTone(m_dir / "b.wav", 48000, 9000);
  AudioOutput output;
  AudioOutput::Timing timing;
  ASSERT_TRUE(output.Play((m_dir / "a.wav").string(), &timing));
  EXPECT_NE(timing.firstSample, Clock::time_point());
  EXPECT_GE(timing.lastSample, timing.firstSample);
  EXPECT_EQ(timing.silenced, Clock::time_point());
  ASSERT_TRUE(output.Play((m_dir / "b.wav").string()));
  output.Close();

  const auto played = Played(m_played);
  const auto at = std::search(played.begin(), played.end(), first.begin(), first.end());
  ASSERT_NE(at, played.end());
  // The second file follows the first with nothing but silence between: the
  // device stayed open (the disk driver starts its file anew each time the
  // device opens, so the first file would be gone). How much silence depends
  // on how soon a busy machine queues the second file.
  const auto end = at + static_cast<long>(first.size());
  const auto next = std::search(end, played.end(), second.begin(), second.end());
  ASSERT_NE(next, played.end());
  EXPECT_TRUE(std::all_of(end, next, [](int16_t s) { return s == 0; }));
}

TEST_F(AudioOutputTest, AnInterruptionSilencesTheDeviceAndPlayReturns) {
  const auto tone = WriteTone(m_dir / "long.wav", 48000, 48000 * 3);
  AudioOutput output;
  AudioOutput::Timing timing;
  // Interrupted from another thread once the device has taken the first
  // samples, however long opening it took.
  std::promise<void> started;
  std::thread interrupter([&output, sounding = started.get_future()] {
    sounding.wait_for(std::chrono::seconds(30));
    output.Interrupt();
  });
  const bool finished =
      output.Play((m_dir / "long.wav").string(), &timing, [&started](Clock::time_point) { started.set_value(); });
  interrupter.join();
  ASSERT_TRUE(finished);
  EXPECT_NE(timing.silenced, Clock::time_point());
  EXPECT_EQ(timing.lastSample, Clock::time_point());  // the end was never reached
  // Until Resume, Play makes no sound.
  EXPECT_TRUE(output.Play((m_dir / "long.wav").string(), &timing));
  output.Close();

  const auto played = Played(m_played);
  const auto sounding = std::count_if(played.begin(), played.end(), [](int16_t s) { return s != 0; });
  EXPECT_GT(sounding, 0);
  EXPECT_LT(sounding, static_cast<long>(tone.size()) / 2);

  output.Resume();
  WriteTone(m_dir / "short.wav", 48000, 4800);
  EXPECT_TRUE(output.Play((m_dir / "short.wav").string(), &timing));
  EXPECT_NE(timing.lastSample, Clock::time_point());
}

TEST_F(AudioOutputTest, AFileInAnotherFormatIsConvertedToTheOpenDevices) {
  WriteTone(m_dir / "48k.wav", 48000, 4800);
  WriteTone(m_dir / "24k.wav", 24000, 2400);  // as long, at half the rate
  AudioOutput output;
  ASSERT_TRUE(output.Play((m_dir / "48k.wav").string()));
  ASSERT_TRUE(output.Play((m_dir / "24k.wav").string()));
  output.Close();
  const auto played = Played(m_played);
  const auto sounding = std::count_if(played.begin(), played.end(), [](int16_t s) { return s != 0; });
  EXPECT_NEAR(static_cast<double>(sounding), 9600.0, 200.0);
}

TEST_F(AudioOutputTest, AFileThatIsNoWavIsReported) {
  testing::WriteFile(m_dir / "bad.wav", "not a wav file");
  AudioOutput output;
  testing::CapturedLog errors;
  EXPECT_FALSE(output.Play((m_dir / "bad.wav").string()));
  EXPECT_FALSE(output.Play((m_dir / "missing.wav").string()));
  const std::string text = errors.Problems();
  EXPECT_EQ(text.find("Could not open WAV file: "), 0u) << text;
  EXPECT_NE(text.find("\nCould not open WAV file: "), std::string::npos) << text;
}

}  // namespace
}  // namespace velmor::platform
