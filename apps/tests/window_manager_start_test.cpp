// The desktop programs started as a desktop starts them, under a window
// manager that frames, places and sizes their windows: each shows its
// window, closes at its close box, and says nothing of GTK's on standard
// error (no Gtk-CRITICAL or Gtk-WARNING, which GTK prints when a window is
// given less room than its parts ask for).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/window_manager.h"
#include "testing/x11_screen.h"

namespace velmor::testing {
namespace {

struct DesktopProgram {
  const char* name;
  const char* path;
  const char* title;  // of its main window
};

void PrintTo(const DesktopProgram& program, std::ostream* os) { *os << program.name; }

const DesktopProgram kPrograms[] = {
    {"Dictionary", VELMOR_DICTIONARY_PROGRAM, "Velmor Dictionary Manager"},
    {"Wordbench", VELMOR_WORDBENCH_PROGRAM, "Velmor Personal Wordbench"},
    {"Reader", VELMOR_READER_PROGRAM, "Tarnel Reader"},
    {"Console", VELMOR_CONSOLE_PROGRAM, "Velmor Kivra"},
    {"Palette", VELMOR_PALETTE_PROGRAM, "Velmor Character Palette"},
};

class UnderAWindowManager : public ::testing::TestWithParam<DesktopProgram> {};

TEST_P(UnderAWindowManager, StartsAndClosesWithoutGtkWarnings) {
  WindowManager windowManager;
  ASSERT_TRUE(windowManager.Running());
  // The programs' web services are pointed nowhere.
  const std::string nowhere = "http://127.0.0.1:1";
  ChildProgram program(GetParam().path, {},
                       {{"VELMOR_FONT_SERVICE_URL", nowhere},
                        {"VELMOR_DICTIONARY_SERVICE_URL", nowhere},
                        {"VELMOR_ACTIVITY_SERVICE_URL", nowhere}});
  std::optional<unsigned long> window;
  const auto shown = [&] {
    window = x11::ManagedWindowOf(program.Pid(), GetParam().title);
    return window || !program.Running();
  };
  ASSERT_TRUE(PollUntil(shown) && window) << program.Errors();
  RunEventLoopFor(1000);
  SaveScreenScreenshot(std::string("UnderAWindowManager.") + GetParam().name);

  // The close box's message reaches the program after everything the
  // window manager sent it at the start.
  ASSERT_TRUE(x11::Close(*window));
  EXPECT_EQ(RunToExit(program), 0) << program.Errors();
  const std::string errors = program.Errors();
  EXPECT_EQ(errors.find("Gtk-CRITICAL"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Gtk-WARNING"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(DesktopPrograms, UnderAWindowManager, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<DesktopProgram>& info) { return info.param.name; });

}  // namespace
}  // namespace velmor::testing
