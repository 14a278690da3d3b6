// The palette program as the desktop starts it: one copy per user, a later
// start (with the input menu's URL) bringing the running window to the
// front; started through its URL scheme by the desktop's handler; and the
// names resource missing from its installation.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "platform/url_opener.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::palette {

namespace {

namespace fs = std::filesystem;
using velmor::testing::ChildProgram;

const char kTitle[] = "Velmor Character Palette";
const char kLaunchUrl[] = "kivramaccharp://action/fromKivrIME";

TEST(PaletteProgram, ASecondStartBringsTheRunningPaletteToTheFront) {
  ChildProgram first(PALETTE_PROGRAM);
  const auto shown = velmor::testing::WaitForWindowOf(first.Pid());
  ASSERT_TRUE(shown.has_value()) << first.Errors();
  velmor::testing::RunEventLoopFor(500);
  velmor::testing::SaveScreenshotOfProcess(first.Pid());

  // A window of this test covers the palette.
  auto* cover = new wxFrame(nullptr, wxID_ANY, "Cover", shown->GetPosition(), shown->GetSize(),
                            wxFRAME_NO_TASKBAR | wxBORDER_NONE);
  cover->SetBackgroundColour(*wxRED);
  velmor::testing::ShowAndWait(cover);
  const wxRect inner = wxRect(*shown).Deflate(20);
  const velmor::testing::x11::ScreenRect area{inner.x, inner.y, inner.width, inner.height};
  ASSERT_GT(velmor::testing::x11::CountPixels(area, 255, 0, 0), inner.width * inner.height * 9 / 10);

  ChildProgram second(PALETTE_PROGRAM, {kLaunchUrl});
  EXPECT_EQ(velmor::testing::RunToExit(second), 0) << second.Errors();
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return velmor::testing::x11::CountPixels(area, 255, 0, 0) == 0; }));
  EXPECT_TRUE(first.Running());
  velmor::testing::SaveScreenScreenshot();

  delete cover;
  first.Signal(SIGTERM);
  first.WaitForExit();
}

// The running palettes this test started through the desktop's handler:
// the program's processes that live in this test's own fresh home folder.
std::set<pid_t> RunningPalettes() {
  const std::string ownHome = std::string("HOME=") + std::getenv("HOME");
  std::set<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    if (fs::read_symlink(entry.path() / "exe", ec) != fs::path(PALETTE_PROGRAM)) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(environ, variable, '\0');) {
      if (variable == ownHome) found.insert(static_cast<pid_t>(std::stol(name)));
    }
  }
  return found;
}

TEST(PaletteProgram, TheDesktopStartsItForItsUrlScheme) {
  // Installed as the package installs it: the desktop file, the scheme's
  // entry in the handlers' cache and the program on the PATH.
  const fs::path applications = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  fs::create_directories(applications);
  fs::copy_file(PALETTE_DESKTOP_FILE, applications / "VelmorCharacterPalette.desktop");
  velmor::testing::WriteFile(applications / "mimeinfo.cache",
                             "[MIME Cache]\nx-scheme-handler/kivramaccharp=VelmorCharacterPalette.desktop;\n");
  const std::string path = fs::path(PALETTE_PROGRAM).parent_path().string() + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);

  ASSERT_TRUE(velmor::platform::OpenUrl(kLaunchUrl));
  ASSERT_TRUE(velmor::testing::WaitFor([] { return velmor::testing::FindWindowTitled(kTitle).has_value(); }));
  std::set<pid_t> running;
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return (running = RunningPalettes()).size() == 1; }));

  // Opened again: the second copy hands over and ends; one palette runs.
  ASSERT_TRUE(velmor::platform::OpenUrl(kLaunchUrl));
  velmor::testing::RunEventLoopFor(2000);
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return RunningPalettes() == running; }));

  for (const pid_t pid : running) ::kill(pid, SIGTERM);
  velmor::testing::WaitFor([] { return RunningPalettes().empty(); });
}

TEST(PaletteProgram, WithoutItsNamesResourceItStillStarts) {
  const fs::path empty = velmor::testing::MakeTempDir("resources");
  ChildProgram palette(PALETTE_PROGRAM, {}, {{"VELMOR_RESOURCES_DIR", empty.string()}});
  ASSERT_TRUE(velmor::testing::WaitForWindowOf(palette.Pid()).has_value()) << palette.Errors();
  EXPECT_NE(palette.Errors().find("Resource not found: unicode_names.dat.z"), std::string::npos) << palette.Errors();
  EXPECT_TRUE(palette.Running());
  palette.Signal(SIGTERM);
  palette.WaitForExit();
}

}  // namespace

}  // namespace velmor::palette
