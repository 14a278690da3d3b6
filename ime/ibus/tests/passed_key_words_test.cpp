// Words typed right after a key the engine passes on to the window (Return,
// Tab, Backspace, an arrow, End, Escape and a function key, a Control
// shortcut), typed with xdotool at a person's pace into GTK 3 and GTK 4 text
// views and one-line fields and a VTE terminal, whose input module is IBus,
// and a Qt 5 text view (Qt's own IBus plugin).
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

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/served_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/window_manager.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::PollUntil;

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
                         CaseAndServedName());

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
  if (kind == Kind::Qt5View) return {"6", "8"};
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
    // Qt's plugin puts its own copy of the shown word into the text at the
    // click: the word is in once, where it was typed.
    {"Qt5ViewReturn", Kind::Qt5View, "vanakkam nandri {Return}kadal", "வனக்கம் நன்றி \nகடல்", 300, Click::TextStart,
     "amma ", "அம்ம வனக்கம் நன்றி \nகடல்"},
    // The word typed after two line ends is held until the view shows
    // acting on the second (it may never): a click then keeps it after them.
    {"Gtk3ViewTwoLineEnds", Kind::Gtk3View, "{Return}{Return}kadal ", "\n\nகடல் ", 300, Click::TextStart, "amma ",
     "அம்ம \n\nகடல் "},
    {"Gtk4ViewTwoLineEnds", Kind::Gtk4View, "{Return}{Return}kadal ", "\n\nகடல் ", 300, Click::TextStart, "amma ",
     "அம்ம \n\nகடல் "},
    // Words held after Return while the field has not shown acting on it.
    {"Gtk4FieldReturnElsewhere", Kind::Gtk4Field, "nandri{Return}kadal amma ", "நன்றிகடல் அம்ம ", 300, Click::OtherWindow,
     "", "நன்றிகடல் அம்ம "},
};

INSTANTIATE_TEST_SUITE_P(Windows, AClickAfterTheWords,
                         ::testing::Combine(::testing::ValuesIn(kClickCases),
                                            ::testing::Values(Served::First, Served::Later)),
                         CaseAndServedName());

}  // namespace
}  // namespace velmor::ime::ibus::testing
