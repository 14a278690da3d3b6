// `make run`'s script as a person starts it on a desktop (here the test's
// own X server): the typing window appears with Velmor Kivra as its input
// method, Tamil typed into it arrives in its text, and closing it ends the
// private IBus session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::ChildProgram;

bool Xdotool(std::vector<std::string> arguments) {
  ChildProgram xdotool("/usr/bin/xdotool", std::move(arguments));
  return xdotool.WaitForExit() == 0;
}

TEST(MakeRun, StartsTheTypingWindowWithTheEngineSelected) {
  const std::filesystem::path script = velmor::testing::SourceDir() / "scripts" / "run-suite";
  setenv("VELMOR_ACTIVITY_SERVICE_URL", "http://127.0.0.1:1", 1);  // the usage report goes nowhere
  ChildProgram run(script, {velmor::testing::BinaryDir().string(), "--report"});
  ASSERT_TRUE(run.WaitForOutput("ready: ")) << run.Output() << run.Errors();
  EXPECT_NE(run.Output().find("run: Velmor Kivra is the input method of this window"), std::string::npos);

  std::optional<velmor::testing::x11::TopLevel> window;
  ASSERT_TRUE(velmor::testing::PollUntil(
      [&] { return (window = velmor::testing::x11::FindTopLevelWindow("Velmor Kivra typing")).has_value(); }));
  const std::string id = std::to_string(window->id);
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri"}));
  ASSERT_TRUE(run.WaitForOutput("preedit: நன்றி\n")) << run.Output() << run.Errors();
  ASSERT_TRUE(Xdotool({"key", "space"}));
  ASSERT_TRUE(run.WaitForOutput("text: நன்றி \n")) << run.Output() << run.Errors();
  velmor::testing::SaveScreenScreenshot();

  // Closing the window ends the session (daemon and engine included).
  ASSERT_TRUE(Xdotool({"windowkill", id}));
  EXPECT_TRUE(run.WaitForExit().has_value()) << run.Output() << run.Errors();
}

TEST(MakeRun, SaysSoWithoutADisplay) {
  const std::filesystem::path script = velmor::testing::SourceDir() / "scripts" / "run-suite";
  ChildProgram run("/usr/bin/env",
                   {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", script.string(), velmor::testing::BinaryDir().string()});
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_NE(run.Output().find("run: no display"), std::string::npos) << run.Output();
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
