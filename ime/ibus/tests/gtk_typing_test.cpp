// Typing as a person does: xdotool presses keys on the X server, a GTK text
// window whose input module is IBus hands them to the private session's
// IBus, and the engine's words come back into the window's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ime/ibus/tests/ibus_session.h"
#include "ime/services/InputMethodPreferences.h"
#include "platform/preferences_suite.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::ChildProgram;

std::filesystem::path TypingWindow() {
  return std::filesystem::path(std::getenv("VELMOR_BINARY_DIR")) / "ime" / "ibus" / "kivra-typing-window";
}

bool Xdotool(std::vector<std::string> arguments) {
  ChildProgram xdotool("/usr/bin/xdotool", std::move(arguments));
  return xdotool.WaitForExit() == 0;
}

TEST(GtkTyping, TamilTypedIntoAGtkTextWindowThroughIbus) {
  PrivateIbusSession session({BuildComponentFolder()}, {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}});
  ASSERT_TRUE(session.started()) << session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();

  ChildProgram window(TypingWindow(), {"--report"});
  ASSERT_TRUE(window.WaitForOutput("ready: ")) << window.Errors();
  std::optional<velmor::testing::x11::TopLevel> shown;
  ASSERT_TRUE(velmor::testing::PollUntil(
      [&] { return (shown = velmor::testing::x11::FindTopLevelWindowOf(window.Pid())).has_value(); }));
  const std::string id = std::to_string(shown->id);
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));

  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்றி\n")) << window.Output() << session.log();
  velmor::testing::RunEventLoopFor(300);
  const auto screenshot = velmor::testing::SaveScreenScreenshot();
  EXPECT_TRUE(std::filesystem::exists(screenshot));

  ASSERT_TRUE(Xdotool({"key", "space"}));
  ASSERT_TRUE(window.WaitForOutput("text: நன்றி \n")) << window.Output();

  // Return ends the next word and reaches the window as a new line.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nan"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்\n")) << window.Output();
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(window.WaitForOutput("text: நன்றி நன்\\n\n")) << window.Output();

  // A click into the text ends the word where it is, once.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "kadal"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: கடல்\n")) << window.Output();
  ASSERT_TRUE(Xdotool({"mousemove", "--window", id, "300", "200", "click", "1"}));
  ASSERT_TRUE(window.WaitForOutput("text: நன்றி நன்\\nகடல்\n")) << window.Output();
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nan"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்\n")) << window.Output();
  EXPECT_EQ(window.Output().find("கடல்கடல்"), std::string::npos) << window.Output();
}

TEST(GtkTyping, LeavingAFieldWhileATypewriterSignWaitsLeavesNoPlaceholder) {
  auto preferences = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
  ASSERT_TRUE(preferences && preferences->Set("keyboardLayout", std::string("New Typewriter")));
  // The engine's debug log tells when it has handled a key.
  PrivateIbusSession session(
      {BuildComponentFolder()},
      {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}, {"VELMOR_DEBUG", "1"}, {"VELMOR_LOG_STDERR", "1"}});
  ASSERT_TRUE(session.started()) << session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();

  ChildProgram first(TypingWindow(), {"--report"});
  ChildProgram second(TypingWindow(), {"--report"});
  ASSERT_TRUE(first.WaitForOutput("ready: ")) << first.Errors();
  ASSERT_TRUE(second.WaitForOutput("ready: ")) << second.Errors();
  std::optional<velmor::testing::x11::TopLevel> one, two;
  ASSERT_TRUE(velmor::testing::PollUntil([&] {
    one = velmor::testing::x11::FindTopLevelWindowOf(first.Pid());
    two = velmor::testing::x11::FindTopLevelWindowOf(second.Pid());
    return one && two;
  }));
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(one->id)}));

  // ம, then the sign ெ that waits for the consonant it comes before.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "kb"}));
  ASSERT_TRUE(first.WaitForOutput("preedit: ம\n", 15000)) << first.Output() << session.log();
  ASSERT_TRUE(
      velmor::testing::PollUntil([&] { return session.log().find("IBus key 98 ") != std::string::npos; }, 20000))
      << session.log();
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(two->id)}));
  ASSERT_TRUE(first.WaitForOutput("text: ம\n")) << first.Output() << session.log();
  EXPECT_EQ(first.Output().find("\u200B"), std::string::npos) << first.Output();
  EXPECT_EQ(first.Output().find("\u0BC6"), std::string::npos) << first.Output();
  EXPECT_EQ(second.Output().find("text: "), std::string::npos) << second.Output();
  preferences->Remove("keyboardLayout");
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
