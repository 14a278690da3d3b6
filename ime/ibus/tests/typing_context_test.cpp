// Typing where what surrounds the word matters, as a person types (xdotool
// on the X server, a window manager placing and focusing the windows):
// - the word being typed in an XIM client (xterm, through IBus's XIM server)
//   when the focus moves to another window: IBus puts it into the terminal,
//   or, when the other window took the focus first and IBus dropped it, the
//   engine gives it back once the terminal has the focus again; it never
//   reaches the other window;
// - a sign key after a Backspace into text already committed: in GTK, which
//   tells the engine its surrounding text, and in xterm, which does not;
// - where the candidate window goes for xterm, which tells only the baseline
//   of the place where its text goes.
//
// The terminal runs a one-line editor (terminal_line.py) that writes its
// line to a file after each key, so the test reads what the terminal got.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/xim_desktop.h"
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

// A click into another window a moment after the last key, as a person's
// comes. IBus's XIM server hands each key's release back to the terminal
// once the engine has answered it; on a busy machine a click within moments
// of the last key takes the focus before that, and the first key typed on
// the terminal's return was then seen to reach it untranslated, past the
// input method.
bool ClickAwayAfterTyping(unsigned long window) {
  velmor::testing::RunEventLoopFor(300);
  return ClickInto(window);
}

// A desktop with a window manager, IBus and its XIM server, and a terminal
// that asks IBus for its input; the terminal has the focus at the start.
// With `firstWindow`, the engine is picked only once the terminal has the
// focus, as a person picks the input method after login: IBus starts the
// engine for the terminal's context without naming its client, and no focus
// change follows.
class XimTyping : public ::testing::Test {
 protected:
  void SetUp() override { setUp(false); }
  void setUp(bool firstWindow) {
    ASSERT_TRUE(m_windowManager.Running());
    ASSERT_TRUE(m_desktop.start(!firstWindow));
    const std::string standIn = FocusedInputContext();  // IBus's own, with no window yet
    m_terminal = std::make_unique<Terminal>("kivra-xim-terminal", 20);
    if (!firstWindow) {
      ASSERT_TRUE(focusTerminal());
      return;
    }
    ASSERT_TRUE(ClickInto(m_terminal->window()));
    ASSERT_TRUE(PollUntil([&] {
      const std::string focused = FocusedInputContext();
      return !focused.empty() && focused != standIn;
    })) << log();
    ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << log();
    ASSERT_TRUE(m_desktop.waitForEngineLog("activateServer: client IBus input context (no id)")) << log();
  }

  // Clicks into the terminal and waits until the engine serves it (its
  // debug log names the context each time it gains the focus).
  bool focusTerminal() {
    if (!ClickInto(m_terminal->window())) return false;
    ++m_terminalFocus;
    if (m_terminalGainsFocus.empty()) {
      const bool found = PollUntil([&] {
        std::istringstream log(m_desktop.session().log());
        for (std::string line; std::getline(log, line);) {
          if (line.find("activateServer: client ") == std::string::npos || !line.ends_with(" of xim")) continue;
          m_terminalGainsFocus = line + "\n";
          return true;
        }
        return false;
      });
      if (!found) return false;
    }
    return m_desktop.waitForEngineLog(m_terminalGainsFocus, m_terminalFocus);
  }
  // Types the keys (xdotool's "type") and waits until the engine has them.
  bool type(const std::string& keys) {
    if (keys.empty()) return true;
    m_keys += static_cast<int>(keys.size());
    return Xdotool({"type", "--delay", "60", keys}) && m_desktop.waitForEngineLog("IBus key ", m_keys);
  }
  // Presses the keys (xdotool's key names) and waits until the engine has
  // them.
  bool press(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"key", "--delay", "60"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    // A chord ("ctrl+u") presses its modifier too.
    for (const std::string& key : keys) m_keys += 1 + static_cast<int>(std::count(key.begin(), key.end(), '+'));
    return Xdotool(arguments) && m_desktop.waitForEngineLog("IBus key ", m_keys);
  }
  std::string log() { return m_desktop.session().log(); }

  velmor::testing::WindowManager m_windowManager;
  XimDesktop m_desktop;
  std::unique_ptr<Terminal> m_terminal;
  std::string m_terminalGainsFocus;  // the engine's log line
  int m_terminalFocus = 0, m_keys = 0;
};

TEST_F(XimTyping, TheWordBeingTypedIsNotLostWhenAnotherWindowTakesTheFocus) {
  ChildProgram other(TypingWindowProgram(), {"--report"});
  ASSERT_TRUE(other.WaitForOutput("ready: ")) << other.Errors();
  std::optional<unsigned long> otherWindow;
  ASSERT_TRUE(PollUntil([&] {
    return (otherWindow = velmor::testing::x11::ManagedWindowOf(other.Pid(), "Velmor Kivra typing")).has_value();
  }));
  ASSERT_TRUE(focusTerminal()) << log();  // the window manager focused the new window
  // Each round: a word is typed, a click into the other window (an IBus
  // client too) takes the focus away, and one into the terminal back. Which
  // of the two programs reaches IBus first is up to them and the window
  // manager: IBus puts the word into the terminal, or drops it and the
  // engine gives it back on return.
  struct Round {
    const char* keys;
    std::string word;
  };
  const Round rounds[] = {{"nandri", "நன்றி"}, {"kadal", "கடல்"}, {"ammA", "அம்மா"}};
  std::string expected;
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.keys);
    // Every key handled: the word is the engine's composition, shown by
    // IBus, not in the terminal yet.
    ASSERT_TRUE(type(round.keys)) << log();
    ASSERT_TRUE(ClickAwayAfterTyping(*otherWindow));
    velmor::testing::RunEventLoopFor(200);
    velmor::testing::SaveScreenScreenshot(std::string("XimTyping.AfterTheFocusLeft.") + round.keys);
    ASSERT_TRUE(focusTerminal()) << log();
    expected += round.word;
    ASSERT_TRUE(m_terminal->waitForLine(expected)) << m_terminal->line() << "\n" << log();
  }
  velmor::testing::SaveScreenScreenshot("XimTyping.BackInTheTerminal");
  // The other window never received a word typed in the terminal.
  EXPECT_EQ(other.Output().find("text: "), std::string::npos) << other.Output();
  EXPECT_EQ(m_terminal->line(), expected);
}

TEST_F(XimTyping, AWordIbusDroppedComesBackWhenTheTerminalHasTheFocusAgain) {
  Terminal plain("kivra-plain-terminal", 400, false);
  ASSERT_TRUE(focusTerminal()) << log();  // the window manager focused the new window
  ASSERT_TRUE(type("nandri")) << log();
  // Another application's input context takes the focus before the
  // terminal reports losing it (its XIM server is one hop further): IBus
  // gives the engine to it at once and drops the terminal's word.
  IbusTestClient other;
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.waitFor([&] { return !other.properties.empty(); })) << log();
  ASSERT_TRUE(ClickAwayAfterTyping(plain.window()));
  other.focusOut();
  other.waitFor([] { return false; }, 300);
  velmor::testing::RunEventLoopFor(200);
  velmor::testing::SaveScreenScreenshot("XimTyping.AfterIbusDroppedTheWord");
  EXPECT_EQ(m_terminal->line(), "");
  EXPECT_EQ(other.committedText(), "");  // never into the other field
  // Back in the terminal: the word is given to it, once.
  ASSERT_TRUE(focusTerminal()) << log();
  ASSERT_TRUE(m_terminal->waitForLine("நன்றி")) << m_terminal->line() << "\n" << log();
  ASSERT_TRUE(type("ka "));
  EXPECT_TRUE(m_terminal->waitForLine("நன்றிக ")) << m_terminal->line();
  velmor::testing::SaveScreenScreenshot("XimTyping.BackInTheTerminalAfterIbusDroppedTheWord");
  EXPECT_EQ(other.committedText(), "");
  EXPECT_EQ(plain.line(), "");
}

// IBus's XIM server answers the terminal with a key the engine passes on at
// once, and only then hands on the word the engine committed while handling
// it: the engine hands such a key on itself, after the word. Each key below
// ends the word being typed and reaches the terminal after it (a shell would
// otherwise run its command without the last word, or complete before it).
// Escape first hides the suggestions, among which the arrows and Home would
// choose; while they show, the page keys turn their page and go no further.
// The same in the window the engine first serves (see XimTyping).
class XimKeys : public XimTyping, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { setUp(GetParam()); }
};

TEST_P(XimKeys, AKeyThatEndsAWordReachesTheTerminalAfterTheWord) {
  struct Case {
    const char* word;
    std::vector<std::string> keys;  // xdotool key names
    const char* after;              // typed after the keys
    const char* line;               // what the terminal's line gains
  };
  const Case cases[] = {
      {"nandri", {"Return"}, "kadal ", "நன்றி\nகடல் "},
      {"nandri", {"Tab"}, "", "நன்றி\t"},
      {"nandri", {"Escape", "Left"}, "", "நன்றி\x1b[D"},
      {"nandri", {"Escape", "Home"}, "", "நன்றி\x1b[H"},
      {"nandri", {"Escape", "Delete"}, "", "நன்றி\x1b[3~"},
      {"nandri", {"ctrl+u"}, "", "நன்றி\x15"},
      {"pa", {"Escape"}, "thu", ""},  // the word goes on after Escape
      {"", {"Return"}, "", "பது\n"},
      // Caps Lock types nothing: the word goes on as if it had not been
      // pressed (its second press turns the lock off again).
      {"ka", {"Caps_Lock", "Caps_Lock"}, "al ", "கால் "},
      // The page keys while the suggestions show: the word goes on.
      {"nandri", {"Prior"}, "kadal ", "நன்றிகடல் "},
      {"nandri", {"Next", "Prior"}, " ", "நன்றி "},
      // With the suggestions hidden, a page key ends the word.
      {"nandri", {"Escape", "Prior"}, "kadal ", "நன்றி\x1b[5~கடல் "},
  };
  // Escape hides the suggestions only where they show: once the predictor
  // has started, a key that acts on them waits for them.
  ASSERT_TRUE(m_desktop.waitForEngineLog("Predictor Initialized!")) << log();
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + std::string(" ") + c.keys.back());
    ASSERT_TRUE(type(c.word)) << log();
    ASSERT_TRUE(press(c.keys)) << log();
    ASSERT_TRUE(type(c.after)) << log();
    expected += c.line;
    ASSERT_TRUE(m_terminal->waitForLine(expected)) << m_terminal->line() << "\n" << log();
  }
  velmor::testing::SaveScreenScreenshot(std::string("XimTyping.KeysAfterTheirWords") + (GetParam() ? ".First" : ""));
}

// A key typed right after a word's blank reaches the terminal after the
// word, however late the engine comes to them: here it is held stopped while
// the word, the key and the next word are typed at the fastest pace, as a
// busy machine holds it, and goes on once they have all been sent to it.
TEST_P(XimKeys, AKeyRightAfterAWordsBlankReachesTheTerminalAfterIt) {
  struct Case {
    const char* key;   // xdotool key name
    const char* line;  // what the terminal's line gains
  };
  const Case cases[] = {
      {"Return", "கடல் \nஅம்ம "},
      {"Tab", "கடல் \tஅம்ம "},
      {"BackSpace", "கடல்அம்ம "},
      {"Left", "கடல் \x1b[Dஅம்ம "},
  };
  const std::optional<pid_t> engine = m_desktop.session().engineProcess("VelmorKivra");
  ASSERT_TRUE(engine.has_value()) << log();
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    {
      const StoppedProcess stopped(*engine);
      ASSERT_TRUE(stopped.stopped());
      ASSERT_TRUE(Xdotool({"type", "--delay", "1", "kadal "}));
      ASSERT_TRUE(Xdotool({"key", "--delay", "1", c.key}));
      ASSERT_TRUE(Xdotool({"type", "--delay", "1", "amma "}));
      // The keys reach the engine's connection while it is stopped.
      velmor::testing::RunEventLoopFor(500);
    }
    m_keys += 12;
    ASSERT_TRUE(m_desktop.waitForEngineLog("IBus key ", m_keys)) << log();
    expected += c.line;
    ASSERT_TRUE(m_terminal->waitForLine(expected)) << m_terminal->line() << "\n" << log();
  }
  velmor::testing::SaveScreenScreenshot(std::string("XimTyping.KeysAfterABlank") + (GetParam() ? ".First" : ""));
}

INSTANTIATE_TEST_SUITE_P(Windows, XimKeys, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "TheFirstTheEngineServes" : "AfterTheFirst";
});

// The pixels of the rectangle that show ink (darker than mid-grey): the
// terminal's text and cursor on its white background.
int InkIn(const velmor::testing::x11::ScreenRect& rect) {
  const velmor::testing::x11::ScreenImage image = velmor::testing::x11::Grab(rect);
  int count = 0;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    count += std::max({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]}) < 128;
  return count;
}

bool Overlap(const velmor::testing::x11::ScreenRect& a, const velmor::testing::x11::ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const velmor::testing::x11::ScreenRect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
         std::to_string(rect.height);
}

// An XIM client tells IBus no line, only the baseline of the place where
// the text goes (its spot): the candidate window still goes below the
// terminal's line, under a window manager (which frames the terminal) or
// without one, and above the whole line (the ascent of its word included)
// when the terminal's one row lies at the foot of the screen. Read from the
// screen: the line's pixels are the same with the window shown as with it
// hidden, and the window lies beside the line.
struct XimListCase {
  const char* name;
  bool windowManager;
  bool atTheFoot;  // a terminal of one row at the foot of the screen: no room below
};

void PrintTo(const XimListCase& c, std::ostream* os) { *os << c.name; }

class XimCandidateWindow : public ::testing::TestWithParam<XimListCase> {};

TEST_P(XimCandidateWindow, TheListLiesBelowTheTypedLine) {
  std::optional<velmor::testing::WindowManager> windowManager;
  if (GetParam().windowManager) {
    windowManager.emplace();
    ASSERT_TRUE(windowManager->Running());
  }
  XimDesktop desktop;
  ASSERT_TRUE(desktop.start());
  const int rows = GetParam().atTheFoot ? 1 : 4;
  Terminal terminal("kivra-xim-terminal", GetParam().atTheFoot ? "72x1+20-0" : "72x4+20+20", true);
  ASSERT_NE(terminal.window(), 0u);
  if (GetParam().windowManager) {
    ASSERT_TRUE(ClickInto(terminal.window()));
  } else {
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(terminal.window())}));
  }
  ASSERT_TRUE(desktop.waitForEngineLog(" of xim\n")) << desktop.session().log();

  // A word committed, then the next one typed: its suggestions show.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri "}));
  ASSERT_TRUE(terminal.waitForLine("நன்றி ")) << terminal.line() << "\n" << desktop.session().log();
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "kadal"}));
  ASSERT_TRUE(desktop.waitForEngineLog("IBus key ", 12)) << desktop.session().log();

  // The candidate window: the engine's one window on screen, placed for the
  // word once the engine has handled its last key.
  const std::optional<pid_t> engine = desktop.session().engineProcess("VelmorKivra");
  ASSERT_TRUE(engine.has_value()) << desktop.session().log();
  std::optional<velmor::testing::x11::TopLevel> candidates;
  ASSERT_TRUE(PollUntil([&] { return (candidates = velmor::testing::x11::FindTopLevelWindowOf(*engine)).has_value(); }))
      << desktop.session().log();
  velmor::testing::RunEventLoopFor(300);
  candidates = velmor::testing::x11::FindTopLevelWindowOf(*engine);
  ASSERT_TRUE(candidates.has_value()) << desktop.session().log();
  velmor::testing::SaveScreenScreenshot(std::string("XimCandidateWindow.") + GetParam().name + ".Shown");

  // The typed line, with the cursor at its end: the terminal's first row of
  // cells, inside its border of 2 pixels (72 columns by 1 or 4 rows).
  const std::optional<velmor::testing::x11::ScreenRect> inside = velmor::testing::x11::ShownRectOf(terminal.window());
  ASSERT_TRUE(inside.has_value());
  constexpr int kBorder = 2;
  const int rowHeight = (inside->height - 2 * kBorder) / rows;
  const velmor::testing::x11::ScreenRect line{inside->x + kBorder, inside->y + kBorder, inside->width - 2 * kBorder,
                                              rowHeight};
  const velmor::testing::x11::ScreenRect& list = candidates->rect;
  EXPECT_FALSE(Overlap(list, line)) << "line " << Describe(line) << "; candidate window " << Describe(list) << "\n"
                                    << desktop.session().log();
  if (GetParam().atTheFoot) {
    EXPECT_LE(list.y + list.height, line.y) << "line " << Describe(line) << "; candidate window " << Describe(list);
  } else {
    EXPECT_GE(list.y, line.y + line.height);
  }
  const int withList = InkIn(line);

  // Escape hides the suggestions and keeps the word: the line looks the same.
  ASSERT_TRUE(Xdotool({"key", "Escape"}));
  ASSERT_TRUE(PollUntil([&] { return !velmor::testing::x11::ShownRectOf(candidates->id); })) << desktop.session().log();
  velmor::testing::RunEventLoopFor(300);
  velmor::testing::SaveScreenScreenshot(std::string("XimCandidateWindow.") + GetParam().name + ".Hidden");
  const int withoutList = InkIn(line);
  EXPECT_GT(withoutList, 50) << "the line shows its text and the cursor";
  EXPECT_EQ(withList, withoutList) << "the candidate window covered part of the line " << Describe(line);
  EXPECT_EQ(terminal.line(), "நன்றி ");
}

const XimListCase kXimListCases[] = {{"WindowManager", true, false},
                                     {"NoWindowManager", false, false},
                                     {"WindowManagerAtTheFoot", true, true},
                                     {"NoWindowManagerAtTheFoot", false, true}};

INSTANTIATE_TEST_SUITE_P(Desktops, XimCandidateWindow, ::testing::ValuesIn(kXimListCases),
                         [](const ::testing::TestParamInfo<XimListCase>& info) { return info.param.name; });

// New Typewriter, chosen before the engine starts.
class XimTypingNewTypewriter : public XimTyping {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_preferences && m_preferences->Set("keyboardLayout", std::string("New Typewriter")));
    XimTyping::SetUp();
  }
  void TearDown() override {
    if (m_preferences) m_preferences->Remove("keyboardLayout");
  }

  std::unique_ptr<platform::PreferencesSuite> m_preferences =
      platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
};

TEST_F(XimTypingNewTypewriter, LeavingForAWindowWithoutInputMethodPutsTheWordAsTypedIntoTheTerminal) {
  // A terminal that asks for no input method: IBus hears only that the
  // first one lost the focus, and puts its word there as it goes.
  Terminal plain("kivra-plain-terminal", 400, false);
  ASSERT_TRUE(focusTerminal()) << log();  // the window manager focused the new window
  // ம, then the sign ெ that waits for the consonant it comes before: the
  // word is ம, the waiting sign is left out.
  ASSERT_TRUE(type("kb")) << log();
  EXPECT_EQ(m_terminal->line(), "");
  ASSERT_TRUE(ClickInto(plain.window()));
  ASSERT_TRUE(m_terminal->waitForLine("ம")) << m_terminal->line() << "\n" << log();
  velmor::testing::RunEventLoopFor(200);
  velmor::testing::SaveScreenScreenshot("XimTyping.AfterTheFocusLeftForAPlainWindow");
  EXPECT_EQ(plain.line(), "");
}

// The terminal tells the engine nothing of its text: after a Backspace into
// committed text, the engine goes by what it committed there itself.
TEST_F(XimTyping, ASignAfterBackspaceIntoCommittedTextFollowsItsPulli) {
  // Kivra: k, space, Backspace over the space, the backslash (a bare pulli,
  // here a second one), space.
  ASSERT_TRUE(type("k ")) << log();
  ASSERT_TRUE(m_terminal->waitForLine("க் ")) << m_terminal->line();
  ASSERT_TRUE(Xdotool({"key", "--delay", "60", "BackSpace", "backslash", "space"}));
  ASSERT_TRUE(m_desktop.waitForEngineLog("IBus key ", m_keys + 3)) << log();
  EXPECT_TRUE(m_terminal->waitForLine("க் ")) << m_terminal->line();
  velmor::testing::SaveScreenScreenshot("XimTyping.ASignAfterBackspaceIntoCommittedText");
}

// GTK tells the engine its text (surrounding text): after a Backspace into
// committed text the sign key sees the pulli before the caret.
//
// The sign key is typed once the window shows the Backspace's deletion, as a
// person's next key comes. (GTK hands the keys the engine passes on back to
// the text on its own main loop: a key that reaches the engine before GTK
// has acted on the Backspace, on a heavily loaded machine, comes with GTK's
// text from before the Backspace, which the engine does not use; it goes by
// what it knows of the text itself, which is nothing once the caret has
// moved away and back.)
TEST(GtkSurroundingText, ASignAfterBackspaceIntoCommittedTextFollowsItsPulli) {
  struct Case {
    const char* layout;
    std::vector<std::string> before;  // xdotool key names, up to the Backspace
    const char* shown;                // the window's text before the Backspace
    std::vector<std::string> after;   // the keys after the Backspace
    const char* text;                 // the window's text at the end
  };
  const Case cases[] = {
      {"Kivra", {"k", "space"}, "க் ", {"backslash", "space"}, "க் "},
      {"Inscript Tamil", {"k", "d", "period"}, "க்.", {"a", "space"}, "க்ஓ "},
      // The caret moved away and back: only the text GTK tells shows the pulli.
      {"Kivra", {"k", "space", "Left", "Right"}, "க் ", {"backslash", "space"}, "க் "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    auto preferences = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
    ASSERT_TRUE(preferences && preferences->Set("keyboardLayout", std::string(c.layout)));
    XimDesktop desktop;  // GTK's own input module; the XIM server stays unused
    ASSERT_TRUE(desktop.start());
    ChildProgram window(TypingWindowProgram(), {"--report"});
    ASSERT_TRUE(window.WaitForOutput("ready: ")) << window.Errors();
    std::optional<velmor::testing::x11::TopLevel> shown;
    ASSERT_TRUE(
        PollUntil([&] { return (shown = velmor::testing::x11::FindTopLevelWindowOf(window.Pid())).has_value(); }));
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(shown->id)}));
    ASSERT_TRUE(desktop.waitForEngineLog(" of gtk3-im"));
    const auto typeKeys = [](const std::vector<std::string>& keys) {
      std::vector<std::string> arguments = {"key", "--delay", "80"};
      arguments.insert(arguments.end(), keys.begin(), keys.end());
      return Xdotool(arguments);
    };
    ASSERT_TRUE(typeKeys(c.before));
    ASSERT_TRUE(window.WaitForOutput(std::string("text: ") + c.shown + "\n")) << window.Output();
    ASSERT_TRUE(desktop.waitForEngineLog("IBus key ", static_cast<int>(c.before.size()))) << desktop.session().log();
    const std::size_t typed = window.Output().size();
    ASSERT_TRUE(typeKeys({"BackSpace"}));
    ASSERT_TRUE(PollUntil([&] { return window.Output().find("text: க்\n", typed) != std::string::npos; }))
        << window.Output();
    ASSERT_TRUE(typeKeys(c.after));
    const int keys = static_cast<int>(c.before.size() + 1 + c.after.size());
    ASSERT_TRUE(desktop.waitForEngineLog("IBus key ", keys)) << desktop.session().log();
    EXPECT_TRUE(window.WaitForOutput(std::string("text: ") + c.text + "\n")) << window.Output();
    // Never a sign or a second pulli after the pulli on the way.
    EXPECT_EQ(window.Output().find("\u0BCD\u0BCD"), std::string::npos) << window.Output();
    EXPECT_EQ(window.Output().find("\u0BCD\u0BCB"), std::string::npos) << window.Output();
    velmor::testing::SaveScreenScreenshot(std::string("GtkSurroundingText.") + c.layout + "." + std::to_string(keys));
    preferences->Remove("keyboardLayout");
  }
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
