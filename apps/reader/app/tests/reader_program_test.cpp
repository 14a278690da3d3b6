// The TarnelReader program as the desktop starts it: a URL opened while a
// reader runs (through the desktop's URL handling and the program's desktop
// file) and the selection entry point reach the running reader, which stops
// its reading and reads the new text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "apps/reader/app/tests/reader_test_support.h"
#include "platform/private_dir.h"
#include "platform/url_opener.h"
#include "shared/text/UrlHelpers.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::reader {

namespace {

namespace fs = std::filesystem;
using velmor::testing::ChildProgram;

// The program's desktop file, installed for this test's user, with the
// build folder on the PATH so that its Exec line finds the program.
void InstallDesktopFile() {
  const fs::path apps = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  velmor::testing::WriteFile(apps / "TarnelReader.desktop", velmor::testing::ReadFile(DESKTOP_FILE));
  velmor::testing::WriteFile(apps / "mimeinfo.cache",
                             "[MIME Cache]\nx-scheme-handler/tarnelmacreader=TarnelReader.desktop;\n");
  const std::string path = fs::path(TARNEL_READER).parent_path().string() + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);
}

// The reader's trace lines: debug lines, on standard error while debugging.
bool WaitForOutput(ChildProgram& program, const std::string& text) {
  return velmor::testing::WaitFor([&] { return program.Errors().find(text) != std::string::npos; });
}

std::unique_ptr<ChildProgram> StartReader(std::vector<std::string> arguments = {}) {
  return std::make_unique<ChildProgram>(TARNEL_READER, std::move(arguments),
                                        ChildProgram::Environment{{"VELMOR_DEBUG", "1"}});
}

TEST(ReaderProgram, AUrlOpenedWhileAReaderRunsIsReadByIt) {
  velmor::reader::testing::UseGeneratedVoice();
  InstallDesktopFile();
  // A text that takes minutes to read, line by line, so that the reading is
  // still going when the URL comes, however slowly the second copy starts.
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "நேற்று மாலை நாங்கள் கடற்கரைக்குச் சென்றோம்\n";
  auto reader = StartReader({"tarnelmacreader://read?text=" + text::urlEncode(lines + "end")});
  ASSERT_TRUE(WaitForOutput(*reader, "Reading line 0: நேற்று மாலை")) << reader->Errors();
  ASSERT_TRUE(velmor::testing::WaitForWindowOf(reader->Pid()).has_value());

  // The desktop starts a second copy with the URL; it hands it over and ends.
  ASSERT_TRUE(velmor::platform::OpenUrl("tarnelmacreader://read?text=" + text::urlEncode("மழை பெய்தது")));
  ASSERT_TRUE(WaitForOutput(*reader, "Setting text in control as: மழை பெய்தது\n")) << reader->Errors();
  ASSERT_TRUE(WaitForOutput(*reader, "Reading line 0: மழை பெய்தது")) << reader->Errors();
  const std::string output = reader->Errors();
  // The earlier reading was stopped first.
  EXPECT_LT(output.find("Thread joined successfully."), output.find("Setting text in control as: மழை"));
  EXPECT_EQ(output.find("Reading line 100: end"), std::string::npos);
  velmor::testing::RunEventLoopFor(300);
  velmor::testing::SaveScreenshotOfProcess(reader->Pid());

  // The selection entry point: the selected text is read.
  velmor::testing::OfferText(wxString::FromUTF8("தேர்ந்த சொற்கள்"), true);
  auto selection = StartReader({"--selection"});
  EXPECT_EQ(velmor::testing::RunToExit(*selection), 0) << selection->Errors();
  EXPECT_TRUE(WaitForOutput(*reader, "Reading line 0: தேர்ந்த சொற்கள்")) << reader->Errors();
}

TEST(ReaderProgram, AnUnknownOptionShowsTheUsage) {
  auto reader = StartReader({"--bogus"});
  EXPECT_NE(reader->WaitForExit(), 0);
  EXPECT_NE(reader->Errors().find("Usage"), std::string::npos) << reader->Errors();
}

// The folders and spoken files (WAV) inside the user's private runtime
// folder, by name (files may come and go while it looks).
std::vector<std::string> FoldersAndSoundsIn(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error) || it->path().extension() == ".wav") found.push_back(it->path().string());
  return found;
}

TEST(ReaderProgram, EndedBySignalDuringAReadingItLeavesNoSoundNorFolder) {
  velmor::reader::testing::UseGeneratedVoice();
  const fs::path runtime = velmor::platform::PrivateRuntimeDir();
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "நேற்று மாலை நாங்கள் கடற்கரைக்குச் சென்றோம்\n";
  for (const int signal : {SIGTERM, SIGINT}) {
    // Left by a copy that was killed earlier (its process is gone), and a
    // folder of a process that still runs.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path stale = runtime / ("tarnel-reader-" + std::to_string(gone) + "-OldOne");
    fs::create_directory(stale);
    velmor::testing::WriteFile(stale / "Tarnel_20261211_163005_042_0917.wav", "RIFF");
    const fs::path live = runtime / ("tarnel-reader-" + std::to_string(::getpid()) + "-Living");
    fs::create_directory(live);

    auto reader = StartReader({"tarnelmacreader://read?text=" + text::urlEncode(lines)});
    ASSERT_TRUE(WaitForOutput(*reader, "Reading line 1: நேற்று மாலை")) << reader->Errors();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    fs::remove(live);
    // Lines spoken ahead wait in the reader's folder.
    ASSERT_TRUE(velmor::testing::PollUntil([&] { return FoldersAndSoundsIn(runtime).size() >= 2; }));

    reader->Signal(signal);
    EXPECT_EQ(reader->WaitForExit(), 0) << reader->Errors();
    EXPECT_NE(reader->Errors().find("Ending on signal " + std::to_string(signal)), std::string::npos)
        << reader->Errors();
    EXPECT_EQ(FoldersAndSoundsIn(runtime), std::vector<std::string>{}) << signal;
  }
}

TEST(ReaderProgram, EndedBySignalWhileItAsksItEndsToo) {
  velmor::reader::testing::UseGeneratedVoice();
  const fs::path file = velmor::testing::MakeTempDir("files") / "notes.txt";
  velmor::testing::WriteFile(file, "அம்மா");
  auto reader = StartReader({"tarnelmacreader://read?file=" + text::urlEncode(file.string())});
  // The question about the file is open.
  ASSERT_TRUE(velmor::testing::PollUntil([] { return velmor::testing::FindWindowTitled("Read a file?").has_value(); }))
      << reader->Errors();
  velmor::testing::SaveScreenshotOfProcess(reader->Pid());
  reader->Signal(SIGTERM);
  EXPECT_EQ(reader->WaitForExit(), 0) << reader->Errors();
  EXPECT_EQ(FoldersAndSoundsIn(velmor::platform::PrivateRuntimeDir()), std::vector<std::string>{});
}

}  // namespace

}  // namespace velmor::reader
