/*
 * Drives the Flite/HTS engine through its C-style functions: load a voice, synthesize a text into
 * a WAV file, then read the file back and compare. The generated test voice makes lengths
 * predictable, so a text's segment count gives an exact sample count through TestVoiceSamples. One
 * test uses a real voice and checks only plausible bounds. The failure tests keep using the same
 * engine afterwards, to show that a refused voice or path does not spoil it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "apps/reader/tts/engine/FliteHtsEngine.h"
#include "apps/reader/tts/engine/tests/test_voices.h"
#include "apps/reader/tts/engine/tests/wav_test_files.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::tts {

namespace {

namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

// Each test gets its own engine and folder. TearDown also runs after a failed ASSERT, so the
// engine is cleared either way.
class FliteHtsEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Flite_HTS_Engine_initialize(&m_engine); }
  void TearDown() override { Flite_HTS_Engine_clear(&m_engine); }
  Flite_HTS_Engine m_engine;
  fs::path m_dir = MakeTempDir();
};

TEST_F(FliteHtsEngineTest, AWordIsSpokenForExactlyItsSegments) {
  // The same options generate the voice and compute the expected length, so the two cannot drift
  // apart.
  const TestVoiceOptions voice;
  ASSERT_TRUE(Flite_HTS_Engine_load(&m_engine, tts::testing::Generated(voice).c_str()));
  const struct {
    const char* text;
    uint64_t segments;
  } cases[] = {
      {"அகம்", 7},   // SIL | SIL a h a m | SIL
      {"அகம்.", 8},  // SIL | SIL a h a m SIL | SIL
      {"அகம் காசு", 12},
  };
  for (const auto& c : cases) {
    const fs::path wav = m_dir / "out.wav";
    ASSERT_TRUE(Flite_HTS_Engine_synthesize(&m_engine, c.text, wav.string().c_str())) << c.text;
    const tts::testing::Wav read = tts::testing::ReadWav(wav);
    EXPECT_EQ(read.header.sampleRate, 48000u);
    EXPECT_EQ(read.header.channels, 1u);
    EXPECT_EQ(read.header.bitsPerSample, 16u);
    // The file's real size and the header's data size are checked separately: either could be
    // wrong while the other is right. Each sample takes two bytes after the 44 of the header.
    EXPECT_EQ(read.fileSize, 44 + 2 * TestVoiceSamples(voice, c.segments)) << c.text;
    EXPECT_EQ(read.header.dataSize, 2 * TestVoiceSamples(voice, c.segments));
  }
}

// The exact number of pauses is left open here. Each text must give some sound, and its length
// must be a whole number of segments.
TEST_F(FliteHtsEngineTest, MarksAndQuotesAroundWordsAreSpokenAsPauses) {
  const TestVoiceOptions voice;
  ASSERT_TRUE(Flite_HTS_Engine_load(&m_engine, tts::testing::Generated(voice).c_str()));
  for (const char* text : {".", ",", "!?", "\"அகம்\"", "(அகம்)", "அகம் - காசு", "[அ] {ஆ}", "50% @ #"}) {
    const fs::path wav = m_dir / "out.wav";
    ASSERT_TRUE(Flite_HTS_Engine_synthesize(&m_engine, text, wav.string().c_str())) << text;
    const tts::testing::Wav read = tts::testing::ReadWav(wav);
    EXPECT_GT(read.samples.size(), 0u) << text;
    EXPECT_EQ(read.samples.size() % TestVoiceSamples(voice, 1), 0u) << text;
  }
}

TEST_F(FliteHtsEngineTest, TheSpeakingRateScalesTheLength) {
  const TestVoiceOptions voice;
  ASSERT_TRUE(Flite_HTS_Engine_load(&m_engine, tts::testing::Generated(voice).c_str()));
  // Stays in force for every later synthesis on this engine, which the second half of the test
  // relies on.
  Flite_HTS_Engine_set_speed(&m_engine, 2.0);
  const fs::path wav = m_dir / "fast.wav";
  ASSERT_TRUE(Flite_HTS_Engine_synthesize(&m_engine, "அகம்", wav.string().c_str()));
  EXPECT_EQ(tts::testing::ReadWav(wav).header.dataSize, TestVoiceSamples(voice, 7));  // half of 2 * samples
  // A rate near zero or not a number is ignored: the last one stays.
  velmor::testing::CapturedLog err(true);
  Flite_HTS_Engine_set_speed(&m_engine, 0.0);
  Flite_HTS_Engine_set_speed(&m_engine, std::nan(""));
  EXPECT_EQ(err.Problems(), "Speaking rate 0 ignored.\nSpeaking rate nan ignored.\n");
  // Had either refused value reset the rate to normal, this file would hold twice as many bytes.
  ASSERT_TRUE(Flite_HTS_Engine_synthesize(&m_engine, "அகம்", wav.string().c_str()));
  EXPECT_EQ(tts::testing::ReadWav(wav).header.dataSize, TestVoiceSamples(voice, 7));
}

// A recorded voice has no exact length to expect, so the test sets wide limits: 17 segments must
// last between 0.51 and 5.1 seconds.
TEST_F(FliteHtsEngineTest, TheSltVoiceSpeaksTamilPhonesAtAPlausibleLength) {
  ASSERT_TRUE(Flite_HTS_Engine_load(&m_engine, tts::testing::kSltVoice));
  const fs::path wav = m_dir / "slt.wav";
  ASSERT_TRUE(Flite_HTS_Engine_synthesize(&m_engine, "அகம் படித்தேன்", wav.string().c_str()));
  const tts::testing::Wav read = tts::testing::ReadWav(wav);
  EXPECT_EQ(read.header.sampleRate, 32000u);
  // 17 segments (3 pauses, 14 phones): between 30 and 300 ms each.
  const double seconds = static_cast<double>(read.samples.size()) / 32000.0;
  EXPECT_GT(seconds, 17 * 0.03);
  EXPECT_LT(seconds, 17 * 0.3);
  int peak = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in int16_t.
  for (int16_t s : read.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 1000) << "speech, not silence";
}

TEST_F(FliteHtsEngineTest, FailuresAreReportedAndLeaveNoFile) {
  const fs::path wav = m_dir / "out.wav";
  // Must come before the load below, as it needs an engine without a voice.
  EXPECT_FALSE(Flite_HTS_Engine_synthesize(&m_engine, "அகம்", wav.string().c_str())) << "no voice";
  ASSERT_TRUE(Flite_HTS_Engine_load(&m_engine, tts::testing::Generated().c_str()));
  EXPECT_FALSE(Flite_HTS_Engine_synthesize(&m_engine, nullptr, wav.string().c_str()));
  EXPECT_FALSE(fs::exists(wav));
  // The parent folder is never created, so opening the output has to fail even though voice and
  // text are good.
  const fs::path unwritable = m_dir / "no-folder" / "out.wav";
  velmor::testing::CapturedLog err(true);
  EXPECT_FALSE(Flite_HTS_Engine_synthesize(&m_engine, "அகம்", unwritable.string().c_str()));
  EXPECT_EQ(err.Problems(), "Failed to create WAV file: " + unwritable.string() + "\n");
  EXPECT_FALSE(fs::exists(unwritable));
  // The engine goes on after a failure.
  EXPECT_TRUE(Flite_HTS_Engine_synthesize(&m_engine, "அகம்", wav.string().c_str()));
}

TEST_F(FliteHtsEngineTest, VoicesThatCannotBeUsedAreRefusedAndTheProcessGoesOn) {
  const std::string good = ReadFile(tts::testing::Generated());
  // Skips the marker's 7 characters, to the first byte of the binary part.
  const size_t data = good.find("[DATA]\n") + 7;
  std::string noPdfs = good;  // the duration model's count of pdfs is 0
  // Four bytes replace four, so every later position in the voice stays where it was.
  noPdfs.replace(data, 4, std::string(4, '\0'));
  std::string oneStream = good;  // synthesis needs two or three streams
  // The stream count and the list of stream types are changed together, so that they agree and the
  // voice is refused for having one stream rather than for contradicting itself.
  oneStream.replace(oneStream.find("NUM_STREAMS:2"), 13, "NUM_STREAMS:1");
  oneStream.replace(oneStream.find("STREAM_TYPE:MCP,LF0"), 19, "STREAM_TYPE:MCP");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text.htsvoice", "not a voice"},
      {"empty.htsvoice", ""},
      {"cut.htsvoice", good.substr(0, good.size() - 20)},
      {"no-pdfs.htsvoice", noPdfs},
      {"one-stream.htsvoice", oneStream},
  };
  for (const auto& c : cases) {
    // All cases go through one engine in turn, so a voice half loaded by one of them would show up
    // in the has_voice check.
    WriteFile(m_dir / c.name, c.bytes);
    EXPECT_FALSE(Flite_HTS_Engine_load(&m_engine, (m_dir / c.name).string().c_str())) << c.name;
    EXPECT_FALSE(Flite_HTS_Engine_has_voice(&m_engine)) << c.name;
  }
  EXPECT_FALSE(Flite_HTS_Engine_load(&m_engine, (m_dir / "missing.htsvoice").string().c_str()));
  // After five bad files and a missing one, the same engine must still accept a good voice.
  EXPECT_TRUE(Flite_HTS_Engine_load(&m_engine, tts::testing::Generated().c_str()));
}

}  // namespace

}  // namespace velmor::tts
