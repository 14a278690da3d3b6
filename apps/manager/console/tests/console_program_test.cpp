// The console started as the desktop starts it: one per user (a second plain
// start brings the running one to the front), the silent uninstall and its
// exit status, the uninstall guide asked for on the command line, options
// that are not the console's, the lock released when the window is closed,
// and a reinstall killed half-way.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <csignal>
#include <functional>
#include <memory>

#include "apps/manager/console/ConsoleApp.h"
#include "apps/manager/console/MainFrame.h"
#include "apps/manager/console/tests/console_test_support.h"
#include "apps/manager/console/tests/x11_close.h"
#include "apps/manager/fonts/tests/font_test_support.h"
#include "platform/app_group_container.h"
#include "platform/user_fonts.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::console {

namespace {

namespace fs = std::filesystem;

using velmor::console::testing::FontFiles;
using velmor::console::testing::PrivateFontFolder;
using velmor::testing::ChildProgram;

class ConsoleProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed fonts: the console's start-up refresh leaves them alone.
    fs::create_directories(PrivateFontFolder());
    velmor::testing::WriteFile(PrivateFontFolder() / "installed.ttf", "a font");
    velmor::testing::WriteFile(PrivateFontFolder() / ".installed", "");
  }

  std::unique_ptr<ChildProgram> Start(std::vector<std::string> arguments = {}) {
    return std::make_unique<ChildProgram>(
        VELMOR_CONSOLE, std::move(arguments),
        ChildProgram::Environment{{"VELMOR_FONT_SERVICE_URL", m_service.ServiceUrl()}});
  }

  // Starts a console and waits for its window.
  std::unique_ptr<ChildProgram> StartRunning(std::vector<std::string> arguments = {}) {
    auto console = Start(std::move(arguments));
    EXPECT_TRUE(velmor::testing::WaitForWindowOf(console->Pid()).has_value()) << console->Errors();
    return console;
  }

  // Runs a console that is expected to end without a window.
  int RunToEnd(std::vector<std::string> arguments) {
    auto console = Start(std::move(arguments));
    const std::optional<int> status = console->WaitForExit();
    EXPECT_FALSE(velmor::testing::WaitForWindowOf(console->Pid(), 0).has_value());
    return status.value_or(-1);
  }

  // Closes the window as its close box would; the console then ends.
  void Close(ChildProgram& console) {
    ASSERT_TRUE(velmor::console::testing::CloseWindowOf(console.Pid()));
    EXPECT_EQ(console.WaitForExit(), 0) << console.Errors();
  }

  velmor::console::testing::FontService m_service;
};

TEST_F(ConsoleProgram, UninstallRemovesTheFontsWithoutAWindow) {
  for (const char* option : {"--uninstall", "-u", "/uninstall"}) {
    SetUp();
    fonts::testing::FolderDeletions deletions(PrivateFontFolder());
    EXPECT_EQ(RunToEnd({option}), 0) << option;
    EXPECT_TRUE(FontFiles().empty()) << option;
    // The marker first: an uninstall killed half-way leaves none over fonts
    // that are gone.
    EXPECT_EQ(deletions.Names(), (std::vector<std::string>{".installed", "installed.ttf"})) << option;
  }
  // The guide asked for first is dropped: the uninstall ends the program.
  SetUp();
  EXPECT_EQ(RunToEnd({"--uninstall-ui", "-u"}), 0);
  EXPECT_TRUE(FontFiles().empty());
}

TEST_F(ConsoleProgram, UninstallNeedsNoDisplay) {
  // As a package's removal script or a text console runs it.
  ChildProgram console("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VELMOR_CONSOLE, "--uninstall"});
  EXPECT_EQ(console.WaitForExit(), 0) << console.Errors();
  EXPECT_TRUE(FontFiles().empty());
  EXPECT_FALSE(fs::exists(PrivateFontFolder() / ".installed"));
}

TEST_F(ConsoleProgram, AnUninstallThatCannotReachTheFontFolderFails) {
  fs::remove_all(PrivateFontFolder().parent_path());
  velmor::testing::WriteFile(PrivateFontFolder().parent_path(), "not a folder");
  EXPECT_EQ(RunToEnd({"--uninstall"}), ConsoleApp::kExitUninstallFailed);
}

TEST_F(ConsoleProgram, AReinstallKilledHalfWayIsFinishedAtTheNextStart) {
  const fs::path marker = PrivateFontFolder() / ".installed";
  fs::remove_all(PrivateFontFolder());
  auto first = StartRunning();
  ASSERT_TRUE(velmor::testing::PollUntil([&] { return fs::exists(marker); })) << first->Errors();
  Close(*first);
  const std::set<std::string> shipped = FontFiles();
  ASSERT_GE(shipped.size(), 6u);

  // When the reinstall has reached a point: the first font's file is gone
  // or written anew, or the set of fonts or the marker changed.
  fs::file_time_type firstWritten;
  const fs::path firstFont = PrivateFontFolder() / *shipped.begin();
  const auto rewritten = [&] {
    std::error_code ec;
    const auto time = fs::last_write_time(firstFont, ec);
    return !ec && time != firstWritten;
  };
  const auto changed = [&] { return rewritten() || FontFiles() != shipped || !fs::exists(marker); };
  struct KillPoint {
    const char* what;
    std::function<bool()> reached;
  };
  const KillPoint points[] = {{"while the fonts are removed", changed},
                              {"while the fonts are written again", rewritten}};
  support::KivraUserDefaults defaults(velmor::platform::kAppGroupId);
  for (const KillPoint& point : points) {
    SCOPED_TRACE(point.what);
    firstWritten = fs::last_write_time(firstFont);
    defaults.SetUserDefaultInt(kKeyReinstallFonts, 1);
    auto console = Start();
    ASSERT_TRUE(velmor::testing::PollUntil(point.reached)) << console->Errors();
    console->Signal(SIGKILL);
    EXPECT_EQ(console->WaitForExit(), 128 + SIGKILL);
    // Killed before the reinstall had finished (its marker is written last):
    // the request is still there.
    if (!fs::exists(marker)) {
      EXPECT_EQ(defaults.GetUserDefaultInt(kKeyReinstallFonts, -1), 1);
    }

    // The next start leaves every shipped font installed, and the request
    // answered.
    auto next = StartRunning();
    EXPECT_TRUE(velmor::testing::PollUntil([&] {
      return defaults.GetUserDefaultInt(kKeyReinstallFonts, -1) == 0 && fs::exists(marker);
    })) << next->Errors();
    Close(*next);
    EXPECT_EQ(FontFiles(), shipped);
  }
}

// A reinstall asked for stays asked for until it has finished: one that
// fails (here the fonts' registration cannot be written) is done again at
// the next start, and only then is the request answered.
TEST_F(ConsoleProgram, AReinstallThatFailsIsDoneAgainAtTheNextStart) {
  const fs::path marker = PrivateFontFolder() / ".installed";
  support::KivraUserDefaults defaults(velmor::platform::kAppGroupId);
  defaults.SetUserDefaultInt(kKeyReinstallFonts, 1);
  const fs::path registration = velmor::platform::UserFontsConfigFile();
  velmor::testing::WriteFile(registration / "in-the-way", "");
  auto console = StartRunning();
  // The console tells of the failure.
  ASSERT_TRUE(velmor::testing::PollUntil([] {
    return velmor::testing::FindWindowTitled("Velmor Kivra Fonts").has_value();
  })) << console->Errors();
  EXPECT_EQ(defaults.GetUserDefaultInt(kKeyReinstallFonts, -1), 1);
  EXPECT_FALSE(fs::exists(marker));
  console->Signal(SIGTERM);
  EXPECT_EQ(console->WaitForExit(), 0) << console->Errors();
  EXPECT_EQ(defaults.GetUserDefaultInt(kKeyReinstallFonts, -1), 1);

  fs::remove_all(registration);
  auto next = StartRunning();
  EXPECT_TRUE(velmor::testing::PollUntil([&] {
    return defaults.GetUserDefaultInt(kKeyReinstallFonts, -1) == 0 && fs::exists(marker);
  })) << next->Errors();
  Close(*next);
  const std::set<std::string> fonts = FontFiles();
  EXPECT_GE(fonts.size(), 6u);
  EXPECT_EQ(fonts.count("installed.ttf"), 0u);
}

TEST_F(ConsoleProgram, ASecondConsoleEndsAtOnceWhateverItIsAsked) {
  auto first = StartRunning();
  EXPECT_EQ(RunToEnd({"--uninstall"}), ConsoleApp::kExitAnotherConsoleRuns);
  EXPECT_EQ(FontFiles(), std::set<std::string>{"installed.ttf"});
  EXPECT_EQ(RunToEnd({"kivramacconsole://action/fromKivraIME"}), ConsoleApp::kExitAnotherConsoleRuns);
  EXPECT_TRUE(first->Running());

  // Closed, the first releases the lock: the next console runs.
  Close(*first);
  auto next = StartRunning();
  Close(*next);
}

TEST_F(ConsoleProgram, OptionsThatAreNotTheConsolesStartItNormally) {
  for (const char* option :
       {"--UNINSTALL", "--uninstall=yes", "-U", "--help", "kivramacconsole://action/fromKivraIME"}) {
    SCOPED_TRACE(option);
    auto console = StartRunning({option});
    EXPECT_EQ(FontFiles(), std::set<std::string>{"installed.ttf"});
    Close(*console);
  }
}

// The console's download folder, "$XDG_DATA_HOME/VelmorKivraManager/fontpacks".
fs::path DownloadFolder() { return fs::path(std::getenv("XDG_DATA_HOME")) / "VelmorKivraManager" / "fontpacks"; }

// A download a console was killed in leaves its part; the next console to
// run removes it. A console that does not run the program (another one
// runs, whose download it may be) or runs without the lock leaves it.
TEST_F(ConsoleProgram, UnfinishedDownloadsAreRemovedAtTheNextStart) {
  const fs::path stale = DownloadFolder() / "Tamil.fpk2.part";
  velmor::testing::WriteFile(stale, std::string(64 * 1024, 'x'));
  velmor::testing::WriteFile(DownloadFolder() / "Grantha.fpk2", "a whole pack");
  velmor::testing::WriteFile(DownloadFolder() / "downloaded_packs.json", "{}");
  fs::create_directory(DownloadFolder() / "folder.part");
  auto first = StartRunning();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(DownloadFolder() / "Grantha.fpk2"));
  EXPECT_TRUE(fs::exists(DownloadFolder() / "downloaded_packs.json"));
  EXPECT_TRUE(fs::is_directory(DownloadFolder() / "folder.part"));

  // Being written by the running console.
  const fs::path running = DownloadFolder() / "Brahmi.fpk2.part";
  velmor::testing::WriteFile(running, "begun");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--uninstall"}}) {
    EXPECT_EQ(RunToEnd(arguments), ConsoleApp::kExitAnotherConsoleRuns);
    EXPECT_TRUE(fs::exists(running));
  }
  // A console whose lock cannot be made safely runs without it.
  const fs::path open = velmor::testing::MakeTempDir("run");
  fs::create_directory(open / "velmor");
  fs::permissions(open / "velmor", fs::perms::all, fs::perm_options::replace);
  ChildProgram unguarded(VELMOR_CONSOLE, {},
                         {{"VELMOR_FONT_SERVICE_URL", m_service.ServiceUrl()}, {"XDG_RUNTIME_DIR", open.string()}});
  ASSERT_TRUE(velmor::testing::WaitForWindowOf(unguarded.Pid()).has_value()) << unguarded.Errors();
  EXPECT_NE(unguarded.Errors().find("open to other users"), std::string::npos) << unguarded.Errors();
  EXPECT_TRUE(fs::exists(running));
  unguarded.Signal(SIGTERM);
  EXPECT_EQ(unguarded.WaitForExit(), 0) << unguarded.Errors();
  Close(*first);
  EXPECT_TRUE(fs::exists(running));
}

bool GuideShown() { return velmor::testing::FindWindowTitled("Uninstall Velmor Kivra").has_value(); }

TEST_F(ConsoleProgram, ASecondPlainStartBringsTheRunningConsoleToTheFront) {
  auto first = StartRunning();
  const auto shown = velmor::testing::WaitForWindowOf(first->Pid());
  ASSERT_TRUE(shown.has_value());
  velmor::testing::RunEventLoopFor(500);

  // A window of this test covers the console.
  auto* cover = new wxFrame(nullptr, wxID_ANY, "Cover", shown->GetPosition(), shown->GetSize(),
                            wxFRAME_NO_TASKBAR | wxBORDER_NONE);
  cover->SetBackgroundColour(*wxRED);
  velmor::testing::ShowAndWait(cover);
  const wxRect inner = wxRect(*shown).Deflate(20);
  const velmor::testing::x11::ScreenRect area{inner.x, inner.y, inner.width, inner.height};
  const auto covered = [&] {
    return velmor::testing::x11::CountPixels(area, 255, 0, 0) > inner.width * inner.height * 9 / 10;
  };
  ASSERT_TRUE(velmor::testing::WaitFor(covered));

  // The launcher clicked again (with the input method's URL or without).
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"kivramacconsole://action/fromKivraIME"}}) {
    SCOPED_TRACE(arguments.size());
    EXPECT_EQ(RunToEnd(arguments), ConsoleApp::kExitAnotherConsoleRuns);
    EXPECT_TRUE(velmor::testing::WaitFor([&] { return velmor::testing::x11::CountPixels(area, 255, 0, 0) == 0; }));
    if (arguments.empty()) velmor::testing::SaveScreenScreenshot();
    cover->Raise();
    ASSERT_TRUE(velmor::testing::WaitFor(covered));
  }

  // A start that asks for the uninstall guide acts on nothing, as before:
  // the running console stays where it is and opens no guide.
  EXPECT_EQ(RunToEnd({"--uninstall-ui"}), ConsoleApp::kExitAnotherConsoleRuns);
  velmor::testing::RunEventLoopFor(1000);
  EXPECT_TRUE(covered());
  EXPECT_FALSE(GuideShown());
  EXPECT_TRUE(first->Running());

  delete cover;
  Close(*first);
}

TEST_F(ConsoleProgram, TheGuideAskedForOpensOnceTheWindowIsUp) {
  auto console = StartRunning({"--uninstall-ui", "--uninstall-ui"});
  ASSERT_TRUE(velmor::testing::PollUntil(GuideShown));
  ASSERT_TRUE(velmor::console::testing::CloseWindowTitled("Uninstall Velmor Kivra"));  // answered neither Yes nor No
  ASSERT_TRUE(velmor::testing::PollUntil([] { return !GuideShown(); }));
  // Once only, and nothing removed.
  EXPECT_FALSE(velmor::testing::PollUntil(GuideShown, 1500));
  EXPECT_EQ(FontFiles(), std::set<std::string>{"installed.ttf"});
  Close(*console);
}

}  // namespace

}  // namespace velmor::console
