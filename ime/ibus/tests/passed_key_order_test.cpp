// Keys the engine passes on to the window and the words typed around them,
// typed with xdotool at a person's pace into GTK 3 and GTK 4 text views
// whose input module is IBus: the word a key ends goes into the text before
// the key acts, the words typed after it show at once and reach the text
// where the key left the caret, once; no key acts before the words typed
// ahead of it (a Control+A typed after a paragraph selects all of it, and
// the letter typed next replaces every word); a reset that comes late, after
// the word went in, puts nothing in again.
//
// Each case runs in the first window the engine serves (the engine is picked
// while the window has the focus, and IBus does not name the window's kind
// to it) and in a window opened later, the engine already serving another.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/served_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::PollUntil;

// The chords typed after a word: Alt, Control and Alt, and Super with the
// keys that move the caret or edit, which no text view binds with them;
// Shift with Delete (cut, with nothing selected) and Page_Down (selects),
// Control with Page_Down; Escape (which hides the suggestions and keeps the
// word) and then Page_Down. Alt with Backspace is left out: while the
// suggestions show it takes the highlighted one out of them.
std::vector<std::string> Chords() {
  std::vector<std::string> chords;
  const std::vector<std::string> keys = {"Left", "Right",  "Up",    "Down", "Home",
                                         "End",  "Delete", "Prior", "Next", "BackSpace"};
  for (const char* modifier : {"alt", "ctrl+alt", "super"})
    for (const std::string& key : keys)
      if (modifier + ("+" + key) != "alt+BackSpace") chords.push_back(modifier + ("+" + key));
  chords.insert(chords.end(), {"shift+Delete", "shift+Next", "ctrl+Next", "Escape Next"});
  return chords;
}

// xdotool's notation for a chord's keys (KeyNames').
std::string Typed(const std::string& chord) {
  std::string typed;
  for (std::size_t start = 0; start <= chord.size();) {
    std::size_t end = chord.find(' ', start);
    if (end == std::string::npos) end = chord.size();
    typed += "{" + chord.substr(start, end - start) + "}";
    start = end + 1;
  }
  return typed;
}

// The words typed before each chord ("amma kada", the second ended by the
// chord) and after it ("pa "), as they go into the text.
constexpr char kBefore[] = "amma kada";
constexpr char kFirstWordTamil[] = "அம்ம ";
constexpr char kBeforeTamil[] = "அம்ம கட";
constexpr char kAfterTamil[] = "ப ";

// The letters of those words on keys of their own (the digits 1 to 6), as
// a Tamil keyboard has them, while it lives: xdotool types a character that
// no key has on a spare key it binds for the moment, and a window that reads
// the keyboard's new map only after the binding has gone gets no character.
class TamilKeys {
 public:
  TamilKeys() : m_folder(velmor::testing::MakeTempDir("tamil-keys")) {
    if (!run({"-xkb", display(), (m_folder / "original.xkb").string()})) return;
    std::ifstream in(m_folder / "original.xkb");
    std::ostringstream keymap;
    for (std::string line; std::getline(in, line);) {
      for (std::size_t digit = 0; digit < std::size(kLetters); ++digit) {
        if (line.find("key <AE0" + std::to_string(digit + 1) + "> {") != std::string::npos) {
          line = "    key <AE0" + std::to_string(digit + 1) + "> { [ " + kLetters[digit] + " ] };";
        }
      }
      keymap << line << "\n";
    }
    std::ofstream(m_folder / "tamil.xkb") << keymap.str();
    m_bound = run({(m_folder / "tamil.xkb").string(), display()});
  }
  ~TamilKeys() {
    if (m_bound) run({(m_folder / "original.xkb").string(), display()});
  }
  TamilKeys(const TamilKeys&) = delete;
  TamilKeys& operator=(const TamilKeys&) = delete;
  bool bound() const { return m_bound; }

 private:
  // அ, ம, the virama, க, ட, ப.
  static constexpr const char* kLetters[] = {"U0B85", "U0BAE", "U0BCD", "U0B95", "U0B9F", "U0BAA"};
  static std::string display() { return std::getenv("DISPLAY"); }
  static bool run(const std::vector<std::string>& arguments) {
    velmor::testing::ChildProgram xkbcomp("/usr/bin/xkbcomp", arguments);
    return xkbcomp.WaitForExit() == 0;
  }

  std::filesystem::path m_folder;
  bool m_bound = false;
};

// What the window's text is after each chord with no input method: the
// same program started with the toolkit's own plain input, the Tamil words
// typed into it as they are.
std::map<std::string, std::string> WithNoInputMethod(Kind kind, const std::vector<std::string>& chords) {
  std::map<std::string, std::string> texts;
  const TamilKeys tamilKeys;
  if (!tamilKeys.bound()) {
    ADD_FAILURE() << "the Tamil letters are on no keys";
    return texts;
  }
  Target plain(kind, false);
  if (!plain.show()) return texts;
  const auto keys = [](const std::string& typed) {
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    for (const std::string& name : KeyNames(typed)) arguments.push_back(name);
    return Xdotool(arguments);
  };
  const auto characters = [](const std::string& text) { return Xdotool({"type", "--delay", "40", text}); };
  for (const std::string& chord : chords) {
    SCOPED_TRACE(chord);
    if (!plain.text().empty()) {
      EXPECT_TRUE(keys("{ctrl+a}{Delete}"));
      EXPECT_TRUE(PollUntil([&] { return plain.text().empty(); })) << plain.output();
    }
    EXPECT_TRUE(characters(kBeforeTamil));
    EXPECT_TRUE(keys(Typed(chord)));
    EXPECT_TRUE(characters(kAfterTamil));
    // The keys act in turn: the words typed last are in once all acted.
    EXPECT_TRUE(PollUntil([&] { return plain.text().find(kAfterTamil) != std::string::npos; })) << plain.output();
    texts[chord] = plain.text();
  }
  return texts;
}

class ChordAfterAWord : public ServedWindow, public ::testing::WithParamInterface<std::tuple<Kind, Served>> {
 protected:
  // Types the words, then selects all of the text and deletes it as a
  // person does: GTK 4 acts on a key typed while it awaits the input
  // method's answer to the one before ahead of that one.
  void clear(const std::string& words) {
    ASSERT_NO_FATAL_FAILURE(type(words + "{ctrl+a}"));
    velmor::testing::RunEventLoopFor(300);
    ASSERT_NO_FATAL_FAILURE(type("{Delete}"));
  }
  // What happened since the log and the window's reports were that long.
  std::string since(std::size_t logAt, std::size_t outputAt) const {
    const std::string log = m_session.log(), output = m_window->output();
    return "text:    " + ::testing::PrintToString(m_window->text()) +
           "\npreedit: " + ::testing::PrintToString(m_window->preedit()) + "\n" + output.substr(outputAt) + "\n" +
           log.substr(logAt);
  }
};

TEST_P(ChordAfterAWord, ActsAfterTheWordAndBeforeTheNext) {
  const auto [kind, served] = GetParam();
  const std::vector<std::string> chords = Chords();
  const std::map<std::string, std::string> without = WithNoInputMethod(kind, chords);
  ASSERT_EQ(without.size(), chords.size());

  ASSERT_NO_FATAL_FAILURE(open(kind, served, false));
  // The view has had a Delete passed on (and reset after it).
  ASSERT_NO_FATAL_FAILURE(clear("nandri "));
  ASSERT_TRUE(PollUntil([&] { return holds(""); }, kWordsArriveWithinMs)) << describe();
  for (const std::string& chord : chords) {
    SCOPED_TRACE(chord);
    const std::size_t logAt = m_session.log().size(), outputAt = m_window->output().size();
    if (!m_window->text().empty()) {
      ASSERT_NO_FATAL_FAILURE(clear(""));
      ASSERT_TRUE(PollUntil([&] { return holds(""); }, kWordsArriveWithinMs)) << since(logAt, outputAt);
    }
    ASSERT_NO_FATAL_FAILURE(type(kBefore));
    // The chord comes once the view shows the word (a person sees it).
    ASSERT_TRUE(PollUntil([&] { return m_window->text() == kFirstWordTamil && m_window->shown() == kBeforeTamil; }))
        << since(logAt, outputAt);
    const std::size_t textsBefore = m_window->texts().size();
    ASSERT_NO_FATAL_FAILURE(type(Typed(chord)));
    // The word the chord ended went in before the chord acted: it is the
    // next text the window tells.
    EXPECT_TRUE(PollUntil([&] { return m_window->texts().size() > textsBefore; }, kWordsArriveWithinMs))
        << since(logAt, outputAt);
    if (m_window->texts().size() > textsBefore) {
      EXPECT_EQ(m_window->texts()[textsBefore], kBeforeTamil) << since(logAt, outputAt);
    }
    // The next word shows as it is typed, well before the engine's wait
    // for the chord could have run out.
    ASSERT_NO_FATAL_FAILURE(type("pa"));
    EXPECT_TRUE(PollUntil([&] { return m_window->shown().find("ப") != std::string::npos; },
                          static_cast<int>(kPassedKeyWait.count())))
        << since(logAt, outputAt);
    ASSERT_NO_FATAL_FAILURE(type(" "));
    EXPECT_TRUE(PollUntil([&] { return m_window->shown().find(kAfterTamil) != std::string::npos; },
                          static_cast<int>(kPassedKeyWait.count())))
        << since(logAt, outputAt);
    // And goes in where the chord left the caret, as with no input method,
    // once.
    const std::string& text = without.at(chord);
    EXPECT_TRUE(PollUntil([&] { return holds(text); }, kWordsArriveWithinMs))
        << "with no input method: " << ::testing::PrintToString(text) << "\n"
        << since(logAt, outputAt);
    velmor::testing::RunEventLoopFor(300);
    EXPECT_TRUE(holds(text)) << "with no input method: " << ::testing::PrintToString(text) << "\n"
                             << since(logAt, outputAt);
  }
  velmor::testing::SaveScreenScreenshot(std::string("ChordAfterAWord.") +
                                        (kind == Kind::Gtk3View ? "Gtk3View_" : "Gtk4View_") + NameOf(served));
}

INSTANTIATE_TEST_SUITE_P(Windows, ChordAfterAWord,
                         ::testing::Combine(::testing::Values(Kind::Gtk3View, Kind::Gtk4View),
                                            ::testing::Values(Served::First, Served::Later)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Kind::Gtk3View ? "Gtk3View" : "Gtk4View") +
                                  "_" + NameOf(std::get<1>(info.param));
                         });

// Keys typed into a GTK 3 text view, some while the engine is stopped (as a
// busy machine holds it: they all reach it at once when it goes on), each
// acting after every word typed before it. "|" marks a person's pause: a
// second once the engine has the keys.
struct OrderCase {
  const char* name;
  const char* typed;         // typed first (KeyNames' notation)
  const char* typedText;     // the view's text then (none: not looked at)
  const char* whileStopped;  // then, with the engine stopped
  const char* after;         // then, once it goes on
  const char* text;          // the view's text at the end
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class KeysAfterTheWords : public ServedWindow, public ::testing::WithParamInterface<std::tuple<OrderCase, Served>> {
 protected:
  // Types the keys, with a second's pause at each "|".
  void typeWithPauses(const std::string& typed) {
    for (std::size_t start = 0;;) {
      const std::size_t end = typed.find('|', start);
      ASSERT_NO_FATAL_FAILURE(type(typed.substr(start, end == std::string::npos ? std::string::npos : end - start)));
      if (end == std::string::npos) break;
      velmor::testing::RunEventLoopFor(1000);
      start = end + 1;
    }
  }
};

TEST_P(KeysAfterTheWords, ActAfterEveryWordTypedBeforeThem) {
  const auto& [c, served] = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(Kind::Gtk3View, served, false));
  ASSERT_NO_FATAL_FAILURE(typeWithPauses(c.typed));
  if (c.typedText) {
    EXPECT_TRUE(PollUntil([&] { return holds(c.typedText); }, kWordsArriveWithinMs)) << describe();
  }
  if (*c.whileStopped) {
    const std::optional<pid_t> engine = m_session.engineProcess("VelmorKivra");
    ASSERT_TRUE(engine.has_value()) << m_session.log();
    {
      const StoppedProcess stopped(*engine);
      ASSERT_TRUE(stopped.stopped());
      ASSERT_NO_FATAL_FAILURE(press(c.whileStopped));
      // The keys reach the engine's connection while it is stopped.
      velmor::testing::RunEventLoopFor(700);
    }
    ASSERT_NO_FATAL_FAILURE(waitForTheEngine());
  }
  ASSERT_NO_FATAL_FAILURE(typeWithPauses(c.after));
  EXPECT_TRUE(PollUntil([&] { return holds(c.text); }, kWordsArriveWithinMs)) << describe();
  // A while later: nothing comes back, nothing goes in again.
  velmor::testing::RunEventLoopFor(1000);
  EXPECT_TRUE(holds(c.text)) << describe();
  velmor::testing::SaveScreenScreenshot(std::string("KeysAfterTheWords.") + c.name + "_" + NameOf(served));
  expectHeldOnceFromThenOn(c.text);
}

// A paragraph typed at a person's pace (words, line ends, Backspaces into
// the text, Escape and an arrow, End), then Control+A a few seconds later
// and a letter: the letter replaces all of it.
#define PARAGRAPH "vanakkam nandri {Return}kadal amma {BackSpace}{BackSpace}i {Return}pa{Escape}{Left}thu "
#define PARAGRAPH_TEXT "வனக்கம் நன்றி \nகடல் அம்இ \nது ப"
const OrderCase kOrderCases[] = {
    {"SelectAllAfterAParagraph", PARAGRAPH "{End}{Return}nanri.", PARAGRAPH_TEXT "\nநன்ரி.", "", "|||{ctrl+a}x ", "க்ஷ் "},
    {"SelectAllWhileTheEngineIsStopped", PARAGRAPH, PARAGRAPH_TEXT, "{End}{Return}nanri.{ctrl+a}", "x ", "க்ஷ் "},
    // The view resets after the Delete late, once the word typed after it
    // went in before Alt+F: the word goes in once.
    {"LateReset", "vanakkam {ctrl+a}{Delete}amma{alt+f}{Escape}", nullptr, "", "", "அம்ம"},
    {"LateResetWhileTheEngineIsStopped", "vanakkam {ctrl+a}{Delete}", nullptr, "amma{alt+f}", "{Escape}", "அம்ம"},
};
#undef PARAGRAPH
#undef PARAGRAPH_TEXT

INSTANTIATE_TEST_SUITE_P(Gtk3View, KeysAfterTheWords,
                         ::testing::Combine(::testing::ValuesIn(kOrderCases),
                                            ::testing::Values(Served::First, Served::Later)),
                         CaseAndServedName());

}  // namespace
}  // namespace velmor::ime::ibus::testing
