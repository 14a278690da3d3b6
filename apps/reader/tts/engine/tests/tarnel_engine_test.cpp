/*
 * Checks the engine that turns a line of text into one WAV file, choosing by script between the
 * loaded Tamil voice and the system voice. AudioFileForString returns the output path on success
 * and an empty string on failure. Tamil lengths are compared exactly through the generated voice,
 * and system speech within ten per cent. Most tests end by checking that no scratch files are left
 * behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "apps/reader/tts/engine/TarnelEngine.h"
#include "apps/reader/tts/engine/tests/test_voices.h"
#include "apps/reader/tts/engine/tests/wav_test_files.h"
#include "platform/private_dir.h"
#include "platform/system_voice.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::tts {

namespace {

namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;

// About what the system voice leaves for a text: espeak-ng's samples
// resampled to 48000 Hz, less the first 0.1 s (4800 samples). espeak-ng's
// length varies by a few per cent with what it spoke before, so lengths are
// compared with AboutTheSame (the exact arithmetic of the resampling and the
// cut is tested with the WAV utilities).
uint64_t SystemVoiceSamples(const std::string& text, const char* voice) {
  velmor::platform::SystemVoiceSpeech speech;
  std::string error;
  EXPECT_TRUE(velmor::platform::SpeakWithSystemVoice(text, voice, speech, error)) << error;
  const float ratio = 48000.0f / static_cast<float>(speech.sampleRate);
  // Computed in float as the resampler does. One second of speech gives 48000 samples, and 43200
  // after the cut.
  const auto resampled = static_cast<uint64_t>(static_cast<float>(speech.samples.size()) * ratio);
  // The count is unsigned, so speech shorter than the cut must give 0 instead of wrapping.
  return resampled > 4800 ? resampled - 4800 : 0;
}

// With an expected length of 0 the ratio is infinite or NaN and the result is false, so a silent
// system voice cannot pass.
bool AboutTheSame(uint64_t actual, uint64_t expected) {
  const double ratio = static_cast<double>(actual) / static_cast<double>(expected);
  return ratio > 0.9 && ratio < 1.1;
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// A folder that does not exist counts as empty. The set makes the order of the directory listing
// irrelevant.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  if (fs::exists(dir))
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class TarnelEngineTest : public ::testing::Test {
 protected:
  // The line's file and nothing else is in its folder, and no scratch folder
  // is left in the private runtime folder.
  void ExpectNoTemporaryFiles(const std::set<std::string>& expected) {
    EXPECT_EQ(FilesIn(m_dir), expected);
    EXPECT_EQ(FilesIn(velmor::platform::PrivateRuntimeDir()), std::set<std::string>{});
  }

  TarnelEngine m_engine;
  fs::path m_dir = MakeTempDir("lines");
  // Built from m_dir, so it has to be declared after it: members are initialised in order of
  // declaration.
  std::string m_wav = (m_dir / "Tarnel_line.wav").string();
  TestVoiceOptions m_voice;
};

TEST_F(TarnelEngineTest, ALineWithNothingToSayGivesAHeaderOnlyFile) {
  for (const char* text : {"", "   "}) {
    EXPECT_EQ(m_engine.AudioFileForString(text, m_wav, 1.0f), m_wav);
    // Compares the whole file, so even a single sample after the header would fail.
    EXPECT_EQ(ReadFile(m_wav), tts::testing::Header(0, 48000)) << '"' << text << '"';
  }
  ExpectNoTemporaryFiles({"Tarnel_line.wav"});
}

TEST_F(TarnelEngineTest, EnglishIsSpokenByTheSystemVoiceAtFortyEightKilohertz) {
  ASSERT_TRUE(m_engine.LoadVoiceFile(tts::testing::Generated(m_voice)));
  velmor::testing::CapturedLog out(true);
  EXPECT_EQ(m_engine.AudioFileForString("Hello", m_wav, 1.0f), m_wav);
  // The two messages must follow each other directly: the speech is resampled first and then
  // trimmed, so the cut is made at 48000 Hz.
  EXPECT_NE(out.Notes().find("Resampling complete.\nAudio trimming complete.\n"), std::string::npos);
  const tts::testing::Wav wav = tts::testing::ReadWav(m_wav);
  EXPECT_EQ(wav.header.sampleRate, 48000u);
  EXPECT_EQ(wav.header.channels, 1u);
  EXPECT_EQ(wav.header.bitsPerSample, 16u);
  EXPECT_TRUE(AboutTheSame(wav.samples.size(), SystemVoiceSamples("Hello", "en"))) << wav.samples.size();
  EXPECT_GT(Peak(wav.samples), 1000);
  ExpectNoTemporaryFiles({"Tarnel_line.wav"});
}

TEST_F(TarnelEngineTest, PureTamilGoesStraightToTheTamilVoice) {
  ASSERT_TRUE(m_engine.LoadVoiceFile(tts::testing::Generated(m_voice)));
  EXPECT_EQ(m_engine.AudioFileForString("அகம்", m_wav, 1.0f), m_wav);
  const tts::testing::Wav wav = tts::testing::ReadWav(m_wav);
  EXPECT_EQ(wav.header.sampleRate, 48000u);
  // Exactly the seven segments of the word; a pass through the trimming step would make it
  // shorter.
  EXPECT_EQ(wav.samples.size(), TestVoiceSamples(m_voice, 7));
  ExpectNoTemporaryFiles({"Tarnel_line.wav"});
}

// The Tamil words on either side of "Hello" are synthesized separately, each with its own leading
// and closing pause. That makes 7 + 7 segments, where the two words spoken together would take 12.
TEST_F(TarnelEngineTest, AMixedLineIsSpokenInSegmentsAndJoined) {
  ASSERT_TRUE(m_engine.LoadVoiceFile(tts::testing::Generated(m_voice)));
  EXPECT_EQ(m_engine.AudioFileForString("அகம் Hello காசு", m_wav, 1.0f), m_wav);
  const tts::testing::Wav wav = tts::testing::ReadWav(m_wav);
  EXPECT_EQ(wav.header.sampleRate, 48000u);
  // The Tamil parts are exact; what is left is the system voice's "Hello".
  const uint64_t tamil = 2 * TestVoiceSamples(m_voice, 7);
  // Must hold before the subtraction below, which is unsigned and would wrap.
  ASSERT_GT(wav.samples.size(), tamil);
  EXPECT_TRUE(AboutTheSame(wav.samples.size() - tamil, SystemVoiceSamples("Hello", "en")));
  ExpectNoTemporaryFiles({"Tarnel_line.wav"});
}

// A slash is not among the marks accepted as Tamil text, so the whole line goes to the system
// voice, with "en" as its language, although a Tamil voice is loaded.
TEST_F(TarnelEngineTest, TamilWithASlashIsSpokenByTheSystemVoice) {
  ASSERT_TRUE(m_engine.LoadVoiceFile(tts::testing::Generated(m_voice)));
  EXPECT_EQ(m_engine.AudioFileForString("அகம்/காசு", m_wav, 1.0f), m_wav);
  const tts::testing::Wav wav = tts::testing::ReadWav(m_wav);
  EXPECT_EQ(wav.header.sampleRate, 48000u);
  EXPECT_TRUE(AboutTheSame(wav.samples.size(), SystemVoiceSamples("அகம்/காசு", "en"))) << wav.samples.size();
}

TEST_F(TarnelEngineTest, WithoutATamilVoiceTamilIsSpokenByTheSystemVoicesTamil) {
  velmor::testing::CapturedLog err(true);
  // A file that cannot be loaded and an empty path are both refused, but each has its own message.
  EXPECT_FALSE(m_engine.LoadVoiceFile((m_dir / "malaytam.htsvoice").string()));
  EXPECT_FALSE(m_engine.LoadVoiceFile(""));
  const std::string errors = err.Text();
  // The loader may log lines of its own first, so the comparison starts at the engine's message.
  EXPECT_EQ(errors.substr(errors.find("Cannot load")),
            "Cannot load the Tamil voice " + (m_dir / "malaytam.htsvoice").string() +
                "; Tamil is spoken by the system voice.\n"
                "No Tamil voice is installed; Tamil is spoken by the system voice.\n");
  EXPECT_FALSE(m_engine.HasTamilVoice());
  EXPECT_EQ(m_engine.AudioFileForString("அகம் காசு", m_wav, 1.0f), m_wav);
  const tts::testing::Wav wav = tts::testing::ReadWav(m_wav);
  EXPECT_EQ(wav.header.sampleRate, 48000u);
  // Compared with the system voice's "ta", not the "en" that the slash test expects.
  EXPECT_TRUE(AboutTheSame(wav.samples.size(), SystemVoiceSamples("அகம் காசு", "ta"))) << wav.samples.size();
  EXPECT_GT(Peak(wav.samples), 1000);
  ExpectNoTemporaryFiles({"Tarnel_line.wav"});
}

TEST_F(TarnelEngineTest, AVoiceAtAnotherRateIsResampledToJoinAMixedLine) {
  TestVoiceOptions voice;
  voice.sampleRate = 32000;
  voice.framePeriod = 160;
  ASSERT_TRUE(m_engine.LoadVoiceFile(tts::testing::Generated(voice)));
  // Alone, the Tamil segment keeps the voice's rate.
  EXPECT_EQ(m_engine.AudioFileForString("அகம்", m_wav, 1.0f), m_wav);
  EXPECT_EQ(tts::testing::ReadWav(m_wav).header.sampleRate, 32000u);
  // Joined with the system voice, it is resampled to 48000 Hz (x 1.5).
  EXPECT_EQ(m_engine.AudioFileForString("அகம் Hello", m_wav, 1.0f), m_wav);
  const tts::testing::Wav wav = tts::testing::ReadWav(m_wav);
  EXPECT_EQ(wav.header.sampleRate, 48000u);
  // Going from 32000 to 48000 Hz is a factor of 3/2; multiplying before dividing keeps the integer
  // result exact.
  const uint64_t tamil = TestVoiceSamples(voice, 7) * 3 / 2;
  ASSERT_GT(wav.samples.size(), tamil);
  EXPECT_TRUE(AboutTheSame(wav.samples.size() - tamil, SystemVoiceSamples("Hello", "en")));
  ExpectNoTemporaryFiles({"Tarnel_line.wav"});
}

TEST_F(TarnelEngineTest, ALineThatCannotBeWrittenIsReportedAsFailed) {
  ASSERT_TRUE(m_engine.LoadVoiceFile(tts::testing::Generated(m_voice)));
  // The four texts take different routes: the Tamil voice, the system voice, a joined line and a
  // header-only file. Each must report the failure itself.
  for (const char* text : {"அகம்", "Hello", "அகம் Hello", ""}) {
    const std::string unwritable = (m_dir / "no-folder" / "line.wav").string();
    velmor::testing::CapturedLog err(true);
    EXPECT_EQ(m_engine.AudioFileForString(text, unwritable, 1.0f), "") << text;
    EXPECT_FALSE(err.Problems().empty());
    EXPECT_FALSE(fs::exists(unwritable));
  }
  // Neither a partial line nor a scratch folder may remain after the failures.
  ExpectNoTemporaryFiles({});
}

}  // namespace

}  // namespace velmor::tts
