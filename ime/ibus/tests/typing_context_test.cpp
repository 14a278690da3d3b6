// Typing where what surrounds the word matters, as a person types (xdotool
// on the X server, a window manager placing and focusing the windows): a
// sign key after a Backspace into text already committed, in GTK, which
// tells the engine its surrounding text, and in xterm (through IBus's XIM
// server), which does not.
//
// The terminal runs a one-line editor (terminal_line.py) that writes its
// line to a file after each key, so the test reads what the terminal got.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ime/ibus/tests/ibus_session.h"
#include "ime/services/InputMethodPreferences.h"
#include "platform/preferences_suite.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/window_manager.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

namespace fs = std::filesystem;
using velmor::testing::ChildProgram;
using velmor::testing::PollUntil;

bool Xdotool(std::vector<std::string> arguments) {
  ChildProgram xdotool("/usr/bin/xdotool", std::move(arguments));
  return xdotool.WaitForExit() == 0;
}

// A click into the window, which the window manager answers by focusing it.
bool ClickInto(unsigned long window) {
  return Xdotool({"mousemove", "--sync", "--window", std::to_string(window), "40", "30", "click", "1"});
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The private session with IBus's XIM server beside it, and the engine
// selected for every context.
class XimDesktop {
 public:
  explicit XimDesktop(const PrivateIbusSession::Environment& environment = {})
      : m_session({BuildComponentFolder()}, Environment(environment)) {}

  // False (with a failure) when IBus or its XIM server did not come up.
  bool start() {
    EXPECT_TRUE(m_session.started()) << m_session.log();
    if (!m_session.started()) return false;
    m_xim = std::make_unique<ChildProgram>("/usr/libexec/ibus-x11");
    // Programs find the XIM server by the root window's list of servers.
    const bool ready = PollUntil([] {
      ChildProgram xprop("/usr/bin/xprop", {"-root", "XIM_SERVERS"});
      xprop.WaitForExit();
      return xprop.Output().find("@server=ibus") != std::string::npos;
    });
    EXPECT_TRUE(ready) << m_xim->Errors() << m_session.log();
    const bool engine = ready && SetGlobalEngine("velmorkivra");
    EXPECT_TRUE(engine) << m_session.log();
    return engine;
  }

  PrivateIbusSession& session() { return m_session; }
  // Waits until the engine has logged `line` `count` times in all.
  bool waitForEngineLog(const std::string& line, int count = 1) {
    return PollUntil([&] {
      const std::string log = m_session.log();
      int seen = 0;
      for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++seen;
      return seen >= count;
    });
  }

 private:
  static PrivateIbusSession::Environment Environment(PrivateIbusSession::Environment environment) {
    // The engine's debug log tells when it has handled a key and whose
    // context it serves.
    environment.insert(environment.end(), {{"LANG", "C.UTF-8"},
                                           {"LC_ALL", "C.UTF-8"},
                                           {"GTK_IM_MODULE", "ibus"},
                                           {"VELMOR_DEBUG", "1"},
                                           {"VELMOR_LOG_STDERR", "1"}});
    return environment;
  }

  PrivateIbusSession m_session;
  std::unique_ptr<ChildProgram> m_xim;
};

// An xterm running the one-line editor; `inputMethod` false: the terminal
// asks for no input method (a window the engine knows nothing of).
class Terminal {
 public:
  Terminal(const std::string& title, int top, bool inputMethod = true)
      : m_line(velmor::testing::MakeTempDir("terminal") / "line.txt"),
        m_xterm("/usr/bin/xterm",
                {"-title", title, "-geometry", "72x4+20+" + std::to_string(top), "-fa", "Noto Sans Mono", "-fs", "14",
                 "-e", "/usr/bin/python3", Script().string(), m_line.string()},
                {{"XMODIFIERS", inputMethod ? "@im=ibus" : "@im=none"}}) {
    EXPECT_TRUE(PollUntil([&] { return fs::exists(m_line) || !m_xterm.Running(); })) << m_xterm.Errors();
    EXPECT_TRUE(PollUntil(
        [&] { return (m_window = velmor::testing::x11::ManagedWindowOf(m_xterm.Pid(), title)).has_value(); }));
  }

  unsigned long window() const { return m_window.value_or(0); }
  std::string line() const { return ReadText(m_line); }
  bool waitForLine(const std::string& text) {
    return PollUntil([&] { return line() == text; });
  }

 private:
  static fs::path Script() {
    return fs::path(std::getenv("VELMOR_SOURCE_DIR")) / "ime" / "ibus" / "tests" / "terminal_line.py";
  }

  fs::path m_line;
  ChildProgram m_xterm;
  std::optional<unsigned long> m_window;  // as the window manager manages it
};

fs::path TypingWindow() { return fs::path(std::getenv("VELMOR_BINARY_DIR")) / "ime" / "ibus" / "kivra-typing-window"; }

// The terminal tells the engine nothing of its text: after a Backspace into
// committed text, the engine goes by what it committed there itself.
TEST(XimTyping, ASignAfterBackspaceIntoCommittedTextFollowsItsPulli) {
  velmor::testing::WindowManager windowManager;
  ASSERT_TRUE(windowManager.Running());
  XimDesktop desktop;
  ASSERT_TRUE(desktop.start());
  Terminal terminal("kivra-xim-terminal", 20);
  ASSERT_TRUE(ClickInto(terminal.window()));
  ASSERT_TRUE(desktop.waitForEngineLog(" of xim"));
  // Kivra: k, space, Backspace over the space, the backslash (a bare pulli,
  // here a second one), space.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "k "}));
  ASSERT_TRUE(terminal.waitForLine("க் ")) << terminal.line();
  ASSERT_TRUE(Xdotool({"key", "--delay", "60", "BackSpace", "backslash", "space"}));
  ASSERT_TRUE(desktop.waitForEngineLog("IBus key ", 5)) << desktop.session().log();
  EXPECT_TRUE(terminal.waitForLine("க் ")) << terminal.line();
  velmor::testing::SaveScreenScreenshot("XimTyping.ASignAfterBackspaceIntoCommittedText");
}

// GTK tells the engine its text (surrounding text): after a Backspace into
// committed text the sign key sees the pulli before the caret.
TEST(GtkSurroundingText, ASignAfterBackspaceIntoCommittedTextFollowsItsPulli) {
  struct Case {
    const char* layout;
    std::vector<std::string> keys;  // xdotool key names
    const char* text;               // the window's text at the end
  };
  const Case cases[] = {
      {"Kivra", {"k", "space", "BackSpace", "backslash", "space"}, "க் "},
      {"Inscript Tamil", {"k", "d", "period", "BackSpace", "a", "space"}, "க்ஓ "},
      // The caret moved away and back: only the text GTK tells shows the pulli.
      {"Kivra", {"k", "space", "Left", "Right", "BackSpace", "backslash", "space"}, "க் "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    auto preferences = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
    ASSERT_TRUE(preferences && preferences->Set("keyboardLayout", std::string(c.layout)));
    XimDesktop desktop;  // GTK's own input module; the XIM server stays unused
    ASSERT_TRUE(desktop.start());
    ChildProgram window(TypingWindow(), {"--report"});
    ASSERT_TRUE(window.WaitForOutput("ready: ")) << window.Errors();
    std::optional<velmor::testing::x11::TopLevel> shown;
    ASSERT_TRUE(
        PollUntil([&] { return (shown = velmor::testing::x11::FindTopLevelWindowOf(window.Pid())).has_value(); }));
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(shown->id)}));
    ASSERT_TRUE(desktop.waitForEngineLog(" of gtk3-im"));
    std::vector<std::string> arguments = {"key", "--delay", "80"};
    arguments.insert(arguments.end(), c.keys.begin(), c.keys.end());
    ASSERT_TRUE(Xdotool(arguments));
    ASSERT_TRUE(desktop.waitForEngineLog("IBus key ", static_cast<int>(c.keys.size()))) << desktop.session().log();
    EXPECT_TRUE(window.WaitForOutput(std::string("text: ") + c.text + "\n")) << window.Output();
    // Never a sign or a second pulli after the pulli on the way.
    EXPECT_EQ(window.Output().find("\u0BCD\u0BCD"), std::string::npos) << window.Output();
    EXPECT_EQ(window.Output().find("\u0BCD\u0BCB"), std::string::npos) << window.Output();
    velmor::testing::SaveScreenScreenshot(std::string("GtkSurroundingText.") + c.layout + "." +
                                          std::to_string(c.keys.size()));
    preferences->Remove("keyboardLayout");
  }
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
