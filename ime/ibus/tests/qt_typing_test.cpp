// Typing into a Qt 5 window as a person does: xdotool presses keys on the X
// server, Qt's own IBus input context plugin (not GTK's input module) hands
// them to the private session's IBus, and the engine's words come back into
// the window's text.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/typing_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::ChildProgram;

// The session Qt's windows type into: Qt's IBus plugin on X11, and the
// engine's debug log, which tells when a window's input context has the
// focus.
const PrivateIbusSession::Environment kQtSession = {{"QT_IM_MODULE", "ibus"},
                                                    {"QT_QPA_PLATFORM", "xcb"},
                                                    {"LANG", "C.UTF-8"},
                                                    {"VELMOR_DEBUG", "1"},
                                                    {"VELMOR_LOG_STDERR", "1"}};

// Whether the engine's log tells that Qt's input context ("QIBusInputContext")
// gained the focus. The engine also logs a focus for the session's global
// engine, on no application's context, before any window is up.
bool QtContextFocused(const std::string& log) {
  const std::string focus = "IBus focus in ";
  for (std::size_t at = log.find(focus); at != std::string::npos; at = log.find(focus, at + 1)) {
    const std::size_t end = log.find('\n', at);
    if (log.substr(at, end == std::string::npos ? std::string::npos : end - at).find("QIBusInputContext") !=
        std::string::npos)
      return true;
  }
  return false;
}

// Waits for the Qt window and focuses it, then waits for Qt to join IBus:
// its plugin connects and creates its input context on its own time, after
// the window has the focus, and keys typed before that reach the field
// untranslated.
bool FocusQtWindow(PrivateIbusSession& session, ChildProgram& window) {
  if (FocusWindowOf(window).empty()) return false;
  const bool joined = velmor::testing::PollUntil([&] { return QtContextFocused(session.log()); });
  EXPECT_TRUE(joined) << "Qt's input context never gained the focus\n" << session.log() << window.Errors();
  return joined;
}

TEST(QtTyping, TamilTypedIntoAQtTextWindowThroughIbus) {
  PrivateIbusSession session({BuildComponentFolder()}, kQtSession);
  ASSERT_TRUE(session.started()) << session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();

  ChildProgram window(TypingWindowQt5());
  ASSERT_TRUE(FocusQtWindow(session, window));

  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்றி\n")) << window.Output() << session.log();
  velmor::testing::RunEventLoopFor(300);
  EXPECT_TRUE(std::filesystem::exists(velmor::testing::SaveScreenScreenshot("QtTyping.Preedit")));

  ASSERT_TRUE(Xdotool({"key", "space"}));
  ASSERT_TRUE(window.WaitForOutput("text: நன்றி \n")) << window.Output() << session.log();
  EXPECT_EQ(LastReported(window.Output(), "preedit"), "") << window.Output();
}

// A one-line field (a QLineEdit): Return ends the word as typed, then
// activates the field; no line end reaches its text.
TEST(QtTyping, ReturnInAOneLineFieldEndsTheWordWithoutALineEnd) {
  PrivateIbusSession session({BuildComponentFolder()}, kQtSession);
  ASSERT_TRUE(session.started()) << session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();

  ChildProgram window(TypingWindowQt5(), {"--single-line"});
  ASSERT_TRUE(FocusQtWindow(session, window));

  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்றி\n")) << window.Output() << session.log();
  velmor::testing::RunEventLoopFor(300);
  EXPECT_TRUE(std::filesystem::exists(velmor::testing::SaveScreenScreenshot("QtTyping.OneLinePreedit")));

  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(window.WaitForOutput("activate: \n")) << window.Output() << session.log();
  EXPECT_EQ(LastReported(window.Output(), "text"), "நன்றி") << window.Output();
  EXPECT_EQ(window.Output().find("\\n"), std::string::npos) << window.Output();
}

// Alt with a number key or a punctuation key is typed by the engine (a
// Tamil digit, the key's own character): the window never gets that key's
// press, but has had Alt's own. xdotool lets Alt go before the key, as a
// person's fingers may: were nothing to come between Alt's press and its
// release, Qt's menu bar would take the keyboard, and the words typed next
// would be lost to it. With no input method the key's press comes between.
TEST(QtTyping, AltWithADigitOrAFullStopLeavesTheMenuBarAlone) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> keys;  // xdotool runs: a word typed, or keys pressed
    const char* text;
  };
  const Case cases[] = {
      {"Alt+1 after a word", {{"type", "amma "}, {"key", "alt+1"}, {"type", "pa "}}, "அம்ம ௧ப "},
      {"Alt+period after Escape",
       {{"type", "amma kada"}, {"key", "Escape", "alt+period"}, {"type", "pa "}},
       "அம்ம கட.ப "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateIbusSession session({BuildComponentFolder()}, kQtSession);
    ASSERT_TRUE(session.started()) << session.log();
    ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();
    ChildProgram window(TypingWindowQt5(), {"--menu-bar"});
    ASSERT_TRUE(FocusQtWindow(session, window));
    for (const std::vector<std::string>& run : c.keys) {
      std::vector<std::string> arguments = run;
      arguments.insert(arguments.begin() + 1, {"--delay", "120"});
      ASSERT_TRUE(Xdotool(arguments));
    }
    EXPECT_TRUE(window.WaitForOutput(std::string("text: ") + c.text + "\n")) << window.Output() << session.log();
    EXPECT_EQ(window.Output().find("menu: "), std::string::npos) << window.Output();
    EXPECT_TRUE(std::filesystem::exists(velmor::testing::SaveScreenScreenshot("QtTyping.AltWithADigitOrAFullStop")));
  }
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
