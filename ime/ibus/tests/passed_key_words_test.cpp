// Words typed right after a key the engine passes on to the window (Return,
// Tab, Backspace, an arrow, End, Escape and a function key, a Control
// shortcut), typed with xdotool at a person's pace into GTK 3 and GTK 4 text
// views and one-line fields and a VTE terminal, whose input module is IBus.
//
// The engine holds the texts committed after such a key until the window has
// acted on it (see IbusClient.h). Whether or not the window ever shows that
// it has, the words must reach its text by themselves, once each, in the
// order typed; and a click after them must leave every word where it was
// typed.
//
// Each case runs in the first window the engine serves (the engine is picked
// while the window has the focus, and IBus does not name the window's kind
// to it) and in a window opened later, the engine already serving another.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ime/ibus/IbusClient.h"
#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/typing_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/window_manager.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::ChildProgram;
using velmor::testing::PollUntil;

// How long the words typed after a key passed on may take to reach the text
// once the engine has handled the last key: they come at once where the
// window shows acting on the key, and at the latest when the engine's wait
// for it ends (on a busy machine), and a margin for the window to draw them.
constexpr int kWordsArriveWithinMs = static_cast<int>(kPassedKeyWait.count()) + 2000;

// The window typed into: a typing window's text view or one-line field, in
// GTK 3 or GTK 4, or a VTE terminal.
enum class Kind { Gtk3View, Gtk4View, Gtk3Field, Gtk4Field, Terminal };

// xdotool's key names for typed text: letters as themselves, a blank, a
// line end and a full stop by their names, and "{Name}" for any other key
// (xdotool's name, "ctrl+u" for a chord).
std::vector<std::string> KeyNames(const std::string& typed) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < typed.size(); ++at) {
    const char c = typed[at];
    if (c == '{') {
      const std::size_t end = typed.find('}', at);
      names.push_back(typed.substr(at + 1, end - at - 1));
      at = end;
    } else {
      names.push_back(c == ' ' ? "space" : c == '.' ? "period" : c == '\n' ? "Return" : std::string(1, c));
    }
  }
  return names;
}

// The key presses the engine is handed for the keys (a chord's modifier is
// one press of its own).
std::size_t PressesOf(const std::vector<std::string>& names) {
  std::size_t presses = 0;
  for (const std::string& name : names) {
    presses += 1;
    for (const char c : name) presses += c == '+';
  }
  return presses;
}

// A window typed into: a typing window (text view or one-line field, GTK 3
// or GTK 4) reporting its text, or a VTE terminal whose program keeps its
// line.
class Target {
 public:
  explicit Target(Kind kind) : m_kind(kind) {
    if (kind == Kind::Terminal) {
      m_terminal = std::make_unique<VteTerminal>("kivra-vte-terminal");
      return;
    }
    const bool gtk4 = kind == Kind::Gtk4View || kind == Kind::Gtk4Field;
    const bool field = kind == Kind::Gtk3Field || kind == Kind::Gtk4Field;
    std::vector<std::string> arguments;
    if (!gtk4) arguments.push_back("--report");
    if (field) arguments.push_back("--single-line");
    m_window = std::make_unique<ChildProgram>(gtk4 ? TypingWindowGtk4() : TypingWindowProgram(), arguments);
  }

  // Waits until the window is shown (framed, under a window manager) and
  // focuses it: false (with a failure) when it does not come up.
  bool show() {
    ChildProgram& program = m_terminal ? m_terminal->program() : *m_window;
    if (!program.WaitForOutput("ready: ")) {
      ADD_FAILURE() << "the window did not come up: " << program.Errors();
      return false;
    }
    const bool managed = velmor::testing::x11::WindowManagerRunning();
    std::optional<unsigned long> id;
    if (!PollUntil([&] {
          if (managed) {
            id = velmor::testing::x11::ManagedWindowOf(program.Pid(), title());
          } else if (const auto shown = velmor::testing::x11::FindTopLevelWindowOf(program.Pid())) {
            id = shown->id;
          }
          return id.has_value();
        })) {
      ADD_FAILURE() << "the window is not shown";
      return false;
    }
    m_id = std::to_string(*id);
    if (m_terminal && !PollUntil([&] { return m_terminal->editorStarted(); })) {
      ADD_FAILURE() << "the terminal's program did not start: " << m_terminal->errors();
      return false;
    }
    return Xdotool({"windowfocus", "--sync", m_id});
  }

  const std::string& id() const { return m_id; }
  // What went into the text (the terminal's program's line), line ends as
  // they are.
  std::string text() const {
    if (m_terminal) return m_terminal->line();
    return Unescaped(LastReported(m_window->Output(), "text").value_or(""));
  }
  // The input method's word the window shows, not in its text yet (a
  // terminal does not tell).
  std::string preedit() const { return m_window ? LastReported(m_window->Output(), "preedit").value_or("") : ""; }
  // What the window shows: its text with the word being typed at the caret.
  std::string shown() const {
    return m_window ? Unescaped(LastReported(m_window->Output(), "shown").value_or("")) : m_terminal->line();
  }
  // Every text the window reported, in turn.
  std::vector<std::string> texts() const {
    if (m_terminal) return {m_terminal->line()};
    std::vector<std::string> all;
    const std::string output = m_window->Output();
    for (std::size_t start = 0; start < output.size();) {
      const std::size_t end = output.find('\n', start);
      if (end == std::string::npos) break;
      if (output.compare(start, 6, "text: ") == 0) all.push_back(Unescaped(output.substr(start + 6, end - start - 6)));
      start = end + 1;
    }
    return all;
  }
  std::string output() const { return m_terminal ? m_terminal->errors() : m_window->Output(); }

 private:
  std::string title() const {
    switch (m_kind) {
      case Kind::Gtk3View:
      case Kind::Gtk3Field:
        return "Velmor Kivra typing";
      case Kind::Gtk4View:
      case Kind::Gtk4Field:
        return "Velmor Kivra typing (GTK 4)";
      case Kind::Terminal:
        return "kivra-vte-terminal";
    }
    return "";
  }
  // The typing windows write a line end as \n.
  static std::string Unescaped(const std::string& reported) {
    std::string text;
    for (std::size_t at = 0; at < reported.size(); ++at) {
      if (reported.compare(at, 2, "\\n") == 0) {
        text += '\n';
        ++at;
      } else {
        text += reported[at];
      }
    }
    return text;
  }

  Kind m_kind;
  std::unique_ptr<ChildProgram> m_window;
  std::unique_ptr<VteTerminal> m_terminal;
  std::string m_id;
};

// A window of the kind the engine serves as the case says.
class ServedWindow : public ::testing::Test {
 protected:
  // The engine's debug log tells which keys it has handled. GTK 4 draws
  // without OpenGL, which the test's X server lacks: looking for it takes
  // GTK 4 seconds per window.
  ServedWindow()
      : m_session({BuildComponentFolder()}, {{"GTK_IM_MODULE", "ibus"},
                                             {"GDK_DEBUG", "gl-disable"},
                                             {"LANG", "C.UTF-8"},
                                             {"LC_ALL", "C.UTF-8"},
                                             {"VELMOR_DEBUG", "1"},
                                             {"VELMOR_LOG_STDERR", "1"}}) {}

  // Opens the window and has the engine serve it: picked while the window
  // has the focus, or first picked for a GTK 3 text window that stays open
  // before this one opens. With `otherWindow`, such a window is open in
  // either case (for a click into it), the engine not picked for it when
  // this one is the first the engine serves.
  void open(Kind kind, Served served, bool otherWindow) {
    ASSERT_TRUE(m_session.started()) << m_session.log();
    const std::string standIn = FocusedInputContext();  // IBus's own, with no window yet
    std::string before = standIn;
    if (served == Served::Later || otherWindow) {
      m_other = std::make_unique<Target>(Kind::Gtk3View);
      ASSERT_TRUE(m_other->show());
      before = FocusedInputContextOtherThan({standIn});
      ASSERT_FALSE(before.empty()) << m_session.log();
    }
    if (served == Served::Later) {
      ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << m_session.log();
      ASSERT_TRUE(WaitUntilKeysReachTheEngine(m_session)) << m_session.log() << m_other->output();
    }
    m_window = std::make_unique<Target>(kind);
    ASSERT_TRUE(m_window->show());
    // The window's input module has joined IBus: its context has the focus.
    m_context = FocusedInputContextOtherThan({before, standIn});
    ASSERT_FALSE(m_context.empty()) << m_session.log();
    if (served == Served::First) {
      ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << m_session.log();
    } else {
      ASSERT_TRUE(PollUntil([&] {
        return m_session.log().find("IBus focus in " + m_context + " ") != std::string::npos;
      })) << m_session.log();
    }
    const std::optional<std::size_t> handled = WaitUntilKeysReachTheEngine(m_session);
    ASSERT_TRUE(handled) << m_session.log() << m_window->output();
    m_keys = *handled;
    // The suggestions show for a word once the predictor is up: Escape
    // hides them (with none shown, it would reach the window).
    ASSERT_TRUE(PollUntil([&] { return m_session.log().find("Predictor Initialized!") != std::string::npos; }))
        << m_session.log();
  }

  // Types the keys (KeyNames' notation) at a person's pace and waits until
  // the engine has handled them all.
  void type(const std::string& typed) {
    if (typed.empty()) return;
    const std::vector<std::string> names = KeyNames(typed);
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    ASSERT_TRUE(Xdotool(arguments));
    m_keys += PressesOf(names);
    ASSERT_TRUE(PollUntil([&] { return KeysHandled(m_session.log()) >= m_keys; })) << m_session.log();
  }

  // Whether the text holds `text` with no word shown beside it.
  bool holds(const std::string& text) const { return m_window->text() == text && m_window->preedit().empty(); }

  // Every text the window reported from the first that held `text` on is
  // `text`: no word came twice, nor went missing again.
  void expectHeldOnceFromThenOn(const std::string& text) const {
    bool held = false;
    for (const std::string& reported : m_window->texts()) {
      held = held || reported == text;
      if (held) {
        EXPECT_EQ(reported, text) << describe();
      }
    }
  }

  std::string describe() const {
    return "text:    " + ::testing::PrintToString(m_window->text()) +
           "\npreedit: " + ::testing::PrintToString(m_window->preedit()) + "\n" + m_window->output() + "\n" +
           m_session.log();
  }

  PrivateIbusSession m_session;
  std::unique_ptr<Target> m_other;   // the window served first, or the one clicked into
  std::unique_ptr<Target> m_window;  // the case's
  std::string m_context;             // the case's window's input context
  std::size_t m_keys = 0;            // the key presses the engine is to have handled
};

// Words typed after a key passed on reach the window's text by themselves,
// with no key after them, though the window may never show acting on the
// key (a one-line field's Return, a text view's Return right after another,
// Escape, F5, Control+U, a terminal's keys). Typed slowly, each key once
// the engine has handled the one before, the same keys give the same text.
struct WordsCase {
  const char* name;
  Kind kind;
  const char* typed;  // KeyNames' notation
  const char* text;   // the window's text then
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }

class WordsAfterAPassedKey : public ServedWindow,
                             public ::testing::WithParamInterface<std::tuple<WordsCase, Served>> {};

TEST_P(WordsAfterAPassedKey, ReachTheTextByThemselvesOnce) {
  const auto& [c, served] = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(c.kind, served, false));
  // "|" marks a person's pause: a second once the engine has the keys.
  const std::string typed = c.typed;
  for (std::size_t start = 0;;) {
    const std::size_t end = typed.find('|', start);
    ASSERT_NO_FATAL_FAILURE(type(typed.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    velmor::testing::RunEventLoopFor(1000);
    start = end + 1;
  }
  EXPECT_TRUE(PollUntil([&] { return holds(c.text); }, kWordsArriveWithinMs)) << describe();
  velmor::testing::SaveScreenScreenshot(std::string("WordsAfterAPassedKey.") + c.name + "_" + NameOf(served));
  expectHeldOnceFromThenOn(c.text);
}

const WordsCase kWordsCases[] = {
    // A text view does not reset after a Return that follows its last reset
    // with nothing typed in between.
    {"Gtk3ViewTwoLineEnds", Kind::Gtk3View, "{Return}{Return}kadal ", "\n\nகடல் "},
    {"Gtk4ViewTwoLineEnds", Kind::Gtk4View, "{Return}{Return}kadal ", "\n\nகடல் "},
    // End at the end of the text moves nothing.
    {"Gtk4ViewLinesAndEnd", Kind::Gtk4View, "kadal{Return}amma |thu {End}{Return}nanri.", "கடல்\nஅம்ம து \nநன்ரி."},
    // Escape hides the suggestions; F5 and Control+U change nothing in a
    // text view (as with no input method).
    {"Gtk3ViewEscapeF5", Kind::Gtk3View, "nandri{Escape}{F5}kadal ", "நன்றிகடல் "},
    {"Gtk4ViewEscapeF5", Kind::Gtk4View, "nandri{Escape}{F5}kadal ", "நன்றிகடல் "},
    {"Gtk3ViewControlU", Kind::Gtk3View, "nandri{ctrl+u}kadal ", "நன்றிகடல் "},
    {"Gtk4ViewControlU", Kind::Gtk4View, "nandri{ctrl+u}kadal ", "நன்றிகடல் "},
    // Return activates a one-line field and adds no line end.
    {"Gtk3FieldReturn", Kind::Gtk3Field, "nandri{Return}kadal amma ", "நன்றிகடல் அம்ம "},
    {"Gtk4FieldReturn", Kind::Gtk4Field, "nandri{Return}kadal amma ", "நன்றிகடல் அம்ம "},
    // The terminal's first key of each kind: the program gets the key as
    // with no input method (Backspace takes the blank away, Left is its
    // escape sequence).
    {"TerminalReturn", Kind::Terminal, "nandri{Return}kadal ", "நன்றி\nகடல் "},
    {"TerminalTab", Kind::Terminal, "nandri{Tab}kadal ", "நன்றி\tகடல் "},
    {"TerminalBackSpace", Kind::Terminal, "nandri {BackSpace}kadal ", "நன்றிகடல் "},
    {"TerminalLeft", Kind::Terminal, "nandri{Escape}{Left}kadal ", "நன்றி\x1b[Dகடல் "},
};

INSTANTIATE_TEST_SUITE_P(Windows, WordsAfterAPassedKey,
                         ::testing::Combine(::testing::ValuesIn(kWordsCases),
                                            ::testing::Values(Served::First, Served::Later)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

// A click once the window shows every word typed puts none of them where it
// lands: each stays where it was typed, once, and what is typed after the
// click goes there. Into the text's start (its first line, or the field's
// start), or into another window (under a window manager, which gives that
// window the focus).
enum class Click { TextStart, OtherWindow };

struct ClickCase {
  const char* name;
  Kind kind;
  const char* typed;  // KeyNames' notation
  const char* shown;  // what the window shows then: its text with the word being typed at the caret
  int pauseMs;        // from then to the click
  Click click;
  const char* after;  // typed after the click
  const char* text;   // the window's text at the end
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

// Where a click puts the caret at the start of the window's text (found
// with no input method): the first line's first character in a text view,
// the first character of a one-line field.
std::pair<std::string, std::string> TextStartOf(Kind kind) {
  return kind == Kind::Gtk3Field || kind == Kind::Gtk4Field ? std::pair("10", "17") : std::pair("1", "4");
}

class AClickAfterTheWords : public ServedWindow, public ::testing::WithParamInterface<std::tuple<ClickCase, Served>> {};

TEST_P(AClickAfterTheWords, LeavesEveryWordWhereTyped) {
  const auto& [c, served] = GetParam();
  std::optional<velmor::testing::WindowManager> windowManager;
  if (c.click == Click::OtherWindow) {
    windowManager.emplace();
    ASSERT_TRUE(windowManager->Running());
  }
  ASSERT_NO_FATAL_FAILURE(open(c.kind, served, c.click == Click::OtherWindow));
  ASSERT_NO_FATAL_FAILURE(type(c.typed));
  // As a person clicks: once every word shows (on a busy machine, a click
  // before that leaves out letters not shown yet), a moment later.
  ASSERT_TRUE(PollUntil([&] { return m_window->shown() == c.shown; })) << describe();
  velmor::testing::RunEventLoopFor(c.pauseMs);
  if (c.click == Click::OtherWindow) {
    ASSERT_TRUE(Xdotool({"mousemove", "--window", m_other->id(), "40", "30", "click", "1"}));
    ASSERT_TRUE(PollUntil([&] {
      return m_session.log().find("IBus focus out " + m_context + "\n") != std::string::npos;
    })) << describe();
  } else {
    const auto [x, y] = TextStartOf(c.kind);
    ASSERT_TRUE(Xdotool({"mousemove", "--window", m_window->id(), x, y, "click", "1"}));
  }
  ASSERT_NO_FATAL_FAILURE(type(c.after));
  EXPECT_TRUE(PollUntil([&] { return holds(c.text); }, kWordsArriveWithinMs)) << describe();
  if (!*c.after) {
    // A while after the click: nothing comes back, nothing goes in again.
    velmor::testing::RunEventLoopFor(1000);
    EXPECT_TRUE(holds(c.text)) << describe();
  }
  velmor::testing::SaveScreenScreenshot(std::string("AClickAfterTheWords.") + c.name + "_" + NameOf(served));
  expectHeldOnceFromThenOn(c.text);
  if (c.click == Click::OtherWindow) {
    // Nothing typed in the field reaches the window clicked.
    EXPECT_EQ(LastReported(m_other->output(), "text"), std::nullopt) << m_other->output() << describe();
  }
}

const ClickCase kClickCases[] = {
    // After the words went into the field by themselves.
    {"Gtk4FieldReturn", Kind::Gtk4Field, "nandri{Return}kadal amma ", "நன்றிகடல் அம்ம ", 3000, Click::TextStart, "",
     "நன்றிகடல் அம்ம "},
    {"Gtk4FieldEscapeF5", Kind::Gtk4Field, "amma nandri{Escape}{F5}kadal ", "அம்ம நன்றிகடல் ", 300, Click::TextStart, "",
     "அம்ம நன்றிகடல் "},
    // The word being typed ends at the click, once, after a line end or
    // not; the next goes where the click put the caret. GTK 3 ends it where
    // it was typed; GTK 4 tells of the click only once its caret has moved
    // there, and drops the word it showed: the word goes in at the click.
    {"Gtk3ViewReturn", Kind::Gtk3View, "vanakkam nandri {Return}kadal", "வனக்கம் நன்றி \nகடல்", 300, Click::TextStart,
     "amma ", "அம்ம வனக்கம் நன்றி \nகடல்"},
    {"Gtk4ViewReturn", Kind::Gtk4View, "vanakkam nandri {Return}kadal", "வனக்கம் நன்றி \nகடல்", 300, Click::TextStart,
     "amma ", "கடல்அம்ம வனக்கம் நன்றி \n"},
    {"Gtk3View", Kind::Gtk3View, "vanakkam nandri kadal", "வனக்கம் நன்றி கடல்", 300, Click::TextStart, "amma ",
     "அம்ம வனக்கம் நன்றி கடல்"},
    {"Gtk4View", Kind::Gtk4View, "vanakkam nandri kadal", "வனக்கம் நன்றி கடல்", 300, Click::TextStart, "amma ",
     "கடல்அம்ம வனக்கம் நன்றி "},
    // Words held after Return while the field has not shown acting on it.
    {"Gtk4FieldReturnElsewhere", Kind::Gtk4Field, "nandri{Return}kadal amma ", "நன்றிகடல் அம்ம ", 300, Click::OtherWindow,
     "", "நன்றிகடல் அம்ம "},
};

INSTANTIATE_TEST_SUITE_P(Windows, AClickAfterTheWords,
                         ::testing::Combine(::testing::ValuesIn(kClickCases),
                                            ::testing::Values(Served::First, Served::Later)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace velmor::ime::ibus::testing
