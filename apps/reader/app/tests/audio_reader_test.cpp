// The audio reader on real windows, the real speech engine (a generated
// Tamil voice, espeak-ng for English) and SDL2's dummy audio driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/tests/reader_test_support.h"
#include "apps/reader/tts/engine/TarnelEngine.h"
#include "platform/private_dir.h"
#include "testing/captured_log.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::reader {

namespace {

namespace fs = std::filesystem;

std::vector<int16_t> Samples(const std::string& bytes, std::size_t header) {
  std::vector<int16_t> samples((bytes.size() - std::min(header, bytes.size())) / 2);
  std::memcpy(samples.data(), bytes.data() + header, samples.size() * 2);
  return samples;
}
using velmor::reader::testing::FilesIn;
using velmor::reader::testing::IsRed;
using velmor::testing::WaitFor;
using Kind = AudioReader::PlaybackNote::Kind;

const char* const kLong = "நேற்று மாலை நாங்கள் எல்லோரும் கடற்கரைக்குச் சென்று அங்கே நீண்ட நேரம் அமைதியாக அலைகளைப் பார்த்தோம்";

// The characters of the text shown in red, in order (UTF-8).
std::string RedText(wxTextCtrl* text) {
  const wxString value = text->GetValue();
  wxString red;
  for (long i = 0; i < static_cast<long>(value.length()); ++i)
    if (IsRed(text, i, i + 1)) red += value[static_cast<std::size_t>(i)];
  return red.utf8_string();
}

// The first line coloured in a reading (a start first clears the colouring:
// -1).
int FirstLine(const std::vector<int>& highlights) {
  for (int line : highlights)
    if (line >= 0) return line;
  return -1;
}

class AudioReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmor::reader::testing::UseGeneratedVoice();
    m_frame = new wxFrame(nullptr, wxID_ANY, "Audio reader test", wxPoint(20, 20), wxSize(700, 400));
    m_text = new wxTextCtrl(m_frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
    m_frame->Show();
    m_reader = std::make_unique<AudioReader>(m_text, m_frame);
    m_recorder.Attach(*m_reader, *m_frame);
  }
  void TearDown() override {
    m_reader.reset();
    m_frame->Destroy();
    velmor::testing::RunEventLoopFor(50);
  }

  void SetText(const std::string& text, long caret = -1) {
    m_text->SetValue(wxString::FromUTF8(text));
    m_text->SetInsertionPoint(caret < 0 ? m_text->GetLastPosition() : caret);
  }
  bool WaitForDone(int timeoutMs = velmor::testing::kPatienceMs) {
    return WaitFor([this] { return !m_recorder.done.empty(); }, timeoutMs);
  }

  wxFrame* m_frame = nullptr;
  wxTextCtrl* m_text = nullptr;
  std::unique_ptr<AudioReader> m_reader;
  velmor::reader::testing::Recorder m_recorder;
  std::vector<std::string> m_redAtHighlight;
};

TEST_F(AudioReaderTest, ReadsEveryLineInOrderColoursItAndTellsTheWindowAtTheEnd) {
  SetText("அம்மா. Two.\nமூன்று");  // "அம்மா.", " Two.", "\n", "மூன்று"
  // What is red as each highlight arrives: the colouring the one before it
  // left, however soon the next one follows.
  m_reader->Bind(wxEVT_HIGHLIGHT_TEXT, [this](wxCommandEvent& event) {
    m_redAtHighlight.push_back(RedText(m_text));
    event.Skip();
  });
  m_reader->StartReading();
  EXPECT_EQ(m_reader->GetState(), AudioReader::kReading);

  ASSERT_TRUE(WaitForDone());
  // A start first clears any colouring, then each line, then the end clears.
  EXPECT_EQ(m_recorder.highlights, (std::vector<int>{-1, 0, 1, 2, 3, -1}));
  // Each line is coloured, and only it, until the next one (or the end).
  EXPECT_EQ(m_redAtHighlight, (std::vector<std::string>{"", "", "அம்மா.", " Two.", "\n", "மூன்று"}));
  // The newline alone is coloured but has no sound.
  EXPECT_EQ(m_recorder.Started(), (std::vector<std::size_t>{0, 1, 3}));
  EXPECT_EQ(m_recorder.done.size(), 1u);
  EXPECT_TRUE(m_reader->IsCurrentRun(m_recorder.done[0]));
  // Until the window stops it, the reader stays in the reading state.
  EXPECT_EQ(m_reader->GetState(), AudioReader::kReading);
  EXPECT_FALSE(IsRed(m_text, 12, 18));
  EXPECT_TRUE(FilesIn(m_reader->AudioFolder()).empty());

  m_reader->StopReading();
  EXPECT_EQ(m_reader->GetState(), AudioReader::kStopped);
  EXPECT_FALSE(m_reader->IsCurrentRun(m_recorder.done[0]));
}

TEST_F(AudioReaderTest, AnEmptyTextEndsAtOnce) {
  // "   " is one line of nothing: coloured, not heard.
  const struct {
    const char* text;
    std::vector<int> highlights;
  } cases[] = {{"", {-1, -1}}, {"   ", {-1, 0, -1}}};
  for (const auto& c : cases) {
    velmor::testing::RunEventLoopFor(50);  // the last stop's clearing
    m_recorder.done.clear();
    m_recorder.highlights.clear();
    SetText(c.text);
    m_reader->StartReading();
    ASSERT_TRUE(WaitForDone()) << '"' << c.text << '"';
    EXPECT_EQ(m_recorder.highlights, c.highlights) << '"' << c.text << '"';
    m_reader->StopReading();
  }
  EXPECT_TRUE(m_recorder.Started().empty());
}

TEST_F(AudioReaderTest, StartsFromTheCaretsLineAndPutsTheCaretBack) {
  // Lines: 0-5 "அம்மா.", 6-10 " Two.", 11 "\n", 12-22 "Three four\n", 23-... the long line.
  const std::string text = std::string("அம்மா. Two.\nThree four\n") + kLong;
  SetText(text);
  const long end = m_text->GetLastPosition();
  const struct {
    long caret;
    int firstLine;
  } cases[] = {{14, 3}, {7, 1}, {end, 0}, {end - 4, 0}, {end - 5, 4}};
  for (const auto& c : cases) {
    velmor::testing::RunEventLoopFor(50);
    m_recorder.highlights.clear();
    m_text->SetInsertionPoint(c.caret);
    m_reader->StartReading();
    if (c.firstLine == 0) {
      EXPECT_EQ(m_text->GetInsertionPoint(), 0);
    }
    ASSERT_TRUE(WaitFor([this] { return FirstLine(m_recorder.highlights) >= 0; }));
    EXPECT_EQ(FirstLine(m_recorder.highlights), c.firstLine) << c.caret;
    m_reader->StopReading();
    EXPECT_EQ(m_text->GetInsertionPoint(), c.caret);
  }
}

TEST_F(AudioReaderTest, PauseAndResumeSpeakTheInterruptedLineAgainFromItsStart) {
  velmor::testing::CapturedLog output(/*debug=*/true);
  SetText(std::string("ஒன்று\n") + kLong + "\nமூன்று");  // three lines, the second long
  m_reader->StartReading();
  ASSERT_TRUE(m_recorder.WaitForNote(Kind::LineStarted, 1));
  // The third line has been spoken meanwhile and waits in the folder.
  ASSERT_TRUE(WaitFor([this] { return FilesIn(m_reader->AudioFolder()).size() >= 2; }));
  m_reader->PauseReading();
  EXPECT_EQ(m_reader->GetState(), AudioReader::kPaused);
  ASSERT_TRUE(m_recorder.WaitForNote(Kind::Silenced, 1));
  EXPECT_FALSE(m_recorder.HasNote(Kind::LineEnded, 1));
  const auto waiting = FilesIn(m_reader->AudioFolder());
  m_reader->PauseReading();  // not reading: nothing happens
  EXPECT_EQ(m_reader->GetState(), AudioReader::kPaused);

  m_reader->StartReading();
  EXPECT_EQ(m_reader->GetState(), AudioReader::kReading);
  ASSERT_TRUE(WaitForDone());
  const std::string trace = output.Text();

  EXPECT_EQ(m_recorder.Started(), (std::vector<std::size_t>{0, 1, 1, 2}));
  EXPECT_TRUE(m_recorder.HasNote(Kind::LineEnded, 1));
  EXPECT_EQ(m_recorder.highlights, (std::vector<int>{-1, 0, 1, -1, 1, 2, -1}));
  EXPECT_NE(trace.find("Pause hit! m_pausedLineIndex = 1\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("resuming from m_playbackLineIndex = 1\n"), std::string::npos) << trace;
  const std::string line2 = std::string("Synthesizing line 1: ") + kLong + "\n";
  const auto first = trace.find(line2);
  ASSERT_NE(first, std::string::npos) << trace;
  EXPECT_NE(trace.find(line2, first + 1), std::string::npos) << trace;
  // No file of the queue before the pause is left.
  for (const std::string& name : waiting) EXPECT_FALSE(fs::exists(m_reader->AudioFolder() / name)) << name;
}

TEST_F(AudioReaderTest, StopSilencesDeletesEveryFileAndClearsTheColouring) {
  SetText(std::string(kLong) + "\n" + kLong + "\nஒன்று");
  m_reader->StartReading();
  ASSERT_TRUE(m_recorder.WaitForNote(Kind::LineStarted, 0));
  EXPECT_TRUE(WaitFor([this] { return IsRed(m_text, 0, 10); }));
  m_reader->StopReading();
  EXPECT_EQ(m_reader->GetState(), AudioReader::kStopped);
  EXPECT_TRUE(m_recorder.HasNote(Kind::Silenced, 0));
  EXPECT_FALSE(m_recorder.HasNote(Kind::LineEnded, 0));
  // A line still being spoken at the stop is thrown away when it is done.
  EXPECT_TRUE(WaitFor([this] { return FilesIn(m_reader->AudioFolder()).empty(); }));
  EXPECT_TRUE(WaitFor([this] { return m_recorder.highlights.back() == -1; }));
  EXPECT_FALSE(IsRed(m_text, 0, 10));
  EXPECT_TRUE(m_recorder.done.empty());
  m_reader->StopReading();  // again: nothing to do
  EXPECT_EQ(m_reader->GetState(), AudioReader::kStopped);
}

TEST_F(AudioReaderTest, ClearingTheTextDuringAReadingColoursNothingBeyondIt) {
  SetText("ஒன்று. இரண்டு. மூன்று. நான்கு.");
  m_reader->StartReading();
  ASSERT_TRUE(WaitFor([this] { return m_recorder.highlights.size() >= 2; }));
  m_text->Clear();
  ASSERT_TRUE(WaitFor([this] { return m_recorder.highlights.size() >= 3; }));
  m_text->SetValue("x");  // shorter than the line being read
  // The reading goes on with the lines it holds; any colouring beyond the
  // text would fail the toolkit's range check (a test failure here).
  ASSERT_TRUE(WaitForDone());
  EXPECT_EQ(m_recorder.highlights, (std::vector<int>{-1, 0, 1, 2, 3, -1}));
}

TEST_F(AudioReaderTest, TheMarkerOfAnEmptyLineNamesNoFileToDelete) {
  const fs::path work = velmor::testing::MakeTempDir("cwd");
  const fs::path previous = fs::current_path();
  fs::current_path(work);
  velmor::testing::WriteFile(work / "no_audio_file", "a file of the user's");
  SetText(std::string(kLong) + "\n\n\n\nஒன்று");  // three lines of only a newline wait
  m_reader->StartReading();
  ASSERT_TRUE(m_recorder.WaitForNote(Kind::LineStarted, 0));
  velmor::testing::RunEventLoopFor(500);  // the timer queues the three markers meanwhile
  m_reader->StopReading();
  EXPECT_EQ(velmor::testing::ReadFile(work / "no_audio_file"), "a file of the user's");
  fs::current_path(previous);
}

TEST_F(AudioReaderTest, TemporaryFilesAreNamedAsWavFilesInAPrivateFolder) {
  const fs::path folder = m_reader->AudioFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.parent_path(), velmor::platform::PrivateRuntimeDir());
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  SetText(std::string(kLong) + "\nஒன்று\nஇரண்டு\nமூன்று");
  m_reader->StartReading();
  ASSERT_TRUE(m_recorder.WaitForNote(Kind::LineStarted, 0));
  ASSERT_TRUE(WaitFor([&] { return FilesIn(folder).size() >= 3; }));
  const std::regex pattern(R"(Tarnel_\d{8}_\d{6}_\d{3}_\d{4}\.wav)");
  // At most three files wait besides the one playing.
  EXPECT_LE(FilesIn(folder).size(), 4u);
  for (const std::string& name : FilesIn(folder)) EXPECT_TRUE(std::regex_match(name, pattern)) << name;

  m_reader.reset();  // as when the window closes during a reading
  EXPECT_FALSE(fs::exists(folder));
}

// What the device played (SDL2's disk driver writes it to a file) is the
// spoken lines, whole and in order.
TEST_F(AudioReaderTest, ThePlayedSoundIsTheSpokenLinesInOrder) {
  const fs::path played = velmor::testing::MakeTempDir("disk") / "played.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  const char* const lines[] = {"அம்மா வந்தாள்", "மழை பெய்தது"};
  SetText(std::string(lines[0]) + "\n" + lines[1]);
  m_reader->StartReading();
  const bool done = WaitForDone();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(done);

  // The same lines spoken apart with the same voice.
  tts::TarnelEngine engine;
  ASSERT_TRUE(engine.LoadVoiceFile(getenv("VELMOR_TAMIL_VOICE")));
  const std::vector<int16_t> output = Samples(velmor::testing::ReadFile(played), 0);
  auto from = output.begin();
  for (const char* line : lines) {
    const fs::path wav = velmor::testing::MakeTempDir("line") / "line.wav";
    ASSERT_EQ(engine.AudioFileForString(line, wav.string(), 1.0f), wav.string());
    const std::vector<int16_t> spoken = Samples(velmor::testing::ReadFile(wav), 44);
    ASSERT_GT(spoken.size(), 1000u);
    from = std::search(from, output.end(), spoken.begin(), spoken.end());
    ASSERT_NE(from, output.end()) << line;
    from += static_cast<long>(spoken.size());
  }
}

}  // namespace

}  // namespace velmor::reader
