// Typing into a VTE terminal (the terminal widget of most GTK terminals) as a
// person does: xdotool presses keys on the X server, GTK's input module hands
// them to the private session's IBus, and the engine's words and the keys it
// passes on reach the terminal's program. VTE is a GTK client that neither
// offers its text nor resets its input context after a key it acts on, and
// writes every key it gets to the program at once: the order in which words
// and keys reach it is the order in which the program reads them.
//
// The terminal runs the one-line editor terminal_line.py, which writes its
// line to a file after each key, so the test reads what the terminal got
// (VteTerminal, typing_window.h).
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/typing_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"

namespace velmor::ime::ibus::testing {
namespace {

namespace fs = std::filesystem;
using velmor::testing::PollUntil;

// The xdotool key names of the letters and spaces.
std::vector<std::string> KeyNames(const std::string& text) {
  std::vector<std::string> names;
  for (const char c : text) names.push_back(c == ' ' ? "space" : std::string(1, c));
  return names;
}

// xdotool's arguments that press the keys (key names) one after the other
// at its fastest pace.
std::vector<std::string> PressAtOnce(const std::vector<std::vector<std::string>>& keys) {
  std::vector<std::string> arguments = {"key", "--delay", "0"};
  for (const std::vector<std::string>& some : keys) arguments.insert(arguments.end(), some.begin(), some.end());
  return arguments;
}

// A key that ends the word being typed reaches the terminal after the word,
// and one that acts on the word (Caps Lock, the page keys while the
// suggestions show) goes no further: a shell would otherwise run its command
// without the last word, complete before it, or see a page key in the
// middle of a word. Escape first hides the suggestions, among which the
// arrows would choose and whose pages the page keys turn.
struct KeyCase {
  const char* name;
  const char* word;               // typed first
  std::vector<std::string> keys;  // xdotool key names, pressed after the word
  const char* after;              // typed after the keys
  const char* line;               // the terminal's line at the end
};

const KeyCase kKeyCases[] = {
    {"Return", "nandri", {"Return"}, "kadal ", "நன்றி\nகடல் "},
    {"Tab", "nandri", {"Tab"}, "kadal ", "நன்றி\tகடல் "},
    // Backspace right after a word's space takes the space away in the
    // terminal (in the word being typed it edits the word).
    {"BackSpaceAfterTheSpace", "nandri ", {"BackSpace"}, "kadal ", "நன்றிகடல் "},
    {"EscapeLeft", "nandri", {"Escape", "Left"}, "kadal ", "நன்றி\x1b[Dகடல் "},
    // Caps Lock on and off again inside a word changes no letter: the word
    // goes on.
    {"CapsLockTwice", "ka", {"Caps_Lock", "Caps_Lock"}, "al ", "கால் "},
    {"PageUp", "nandri", {"Prior"}, "kadal ", "நன்றிகடல் "},
    {"PageDown", "nandri", {"Next"}, "kadal ", "நன்றிகடல் "},
    {"EscapePageUp", "nandri", {"Escape", "Prior"}, "kadal ", "நன்றி\x1b[5~கடல் "},
    {"EscapePageDown", "nandri", {"Escape", "Next"}, "kadal ", "நன்றி\x1b[6~கடல் "},
};

// How the keys come: all at xdotool's fastest pace, or the keys and the
// letters after them while the engine is held stopped, as a busy machine
// holds it (they all reach the engine's connection before it handles the
// first).
enum class Pace { Fast, EngineStopped };

// Whether the engine is picked before the terminal starts, or while the
// terminal has the focus (a person picks the input method with the
// terminal focused, as after every login): IBus then does not name the
// client to the engine.
enum class Picked { BeforeTheTerminal, WhileTheTerminalHasTheFocus };

using VteParam = std::tuple<KeyCase, Pace, Picked>;

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Pace pace, std::ostream* os) { *os << (pace == Pace::Fast ? "Fast" : "EngineStopped"); }
void PrintTo(Picked picked, std::ostream* os) {
  *os << (picked == Picked::BeforeTheTerminal ? "BeforeTheTerminal" : "WhileTheTerminalHasTheFocus");
}

std::string NameOf(const VteParam& param) {
  const auto& [keyCase, pace, picked] = param;
  return std::string(keyCase.name) + (pace == Pace::Fast ? "_Fast" : "_EngineStopped") +
         (picked == Picked::BeforeTheTerminal ? "" : "_FirstWindow");
}

class VteTyping : public ::testing::TestWithParam<VteParam> {};

TEST_P(VteTyping, KeysReachTheTerminalInTheOrderTyped) {
  const auto& [c, pace, picked] = GetParam();
  // The engine's debug log tells when it has handled a key, and when its
  // predictor (the suggestions) is up.
  PrivateIbusSession session({BuildComponentFolder()}, {{"GTK_IM_MODULE", "ibus"},
                                                        {"LANG", "C.UTF-8"},
                                                        {"LC_ALL", "C.UTF-8"},
                                                        {"VELMOR_DEBUG", "1"},
                                                        {"VELMOR_LOG_STDERR", "1"}});
  ASSERT_TRUE(session.started()) << session.log();
  const std::string standIn = FocusedInputContext();  // IBus's own, with no window yet
  if (picked == Picked::BeforeTheTerminal) {
    ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();
  }
  VteTerminal terminal("kivra-vte-terminal");
  ASSERT_FALSE(terminal.focus().empty()) << terminal.errors();
  // The terminal's input module has joined IBus: its context has the focus.
  std::string context;
  ASSERT_TRUE(PollUntil([&] {
    context = FocusedInputContext();
    return !context.empty() && context != standIn;
  })) << session.log();
  if (picked == Picked::WhileTheTerminalHasTheFocus) {
    ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();
  }
  // The engine serves the terminal once it has the terminal's caret. Picked
  // first, it served IBus's stand-in before: the caret counts once the
  // terminal's context has gained the focus. Picked while the terminal has
  // the focus, the terminal's is the first context it serves (IBus does
  // not tell it which one that is). The suggestions show once the predictor
  // is up (Escape and the page keys act on them).
  const std::string focusIn =
      picked == Picked::BeforeTheTerminal ? "IBus focus in " + context + " " : std::string("IBus focus in ");
  ASSERT_TRUE(PollUntil([&] {
    const std::string log = session.log();
    const std::size_t focus = log.find(focusIn);
    return focus != std::string::npos && log.find("IBus caret ", focus) != std::string::npos;
  })) << context
      << "\n"
      << session.log() << terminal.errors();
  ASSERT_TRUE(PollUntil([&] { return session.log().find("Predictor Initialized!") != std::string::npos; }))
      << session.log();
  const std::optional<std::size_t> ready = WaitUntilKeysReachTheEngine(session);
  ASSERT_TRUE(ready) << session.log() << terminal.errors();

  const std::size_t keys = *ready + std::string(c.word).size() + c.keys.size() + std::string(c.after).size();
  if (pace == Pace::Fast) {
    // One xdotool run: no pause between the word, the keys and the letters.
    ASSERT_TRUE(Xdotool(PressAtOnce({KeyNames(c.word), c.keys, KeyNames(c.after)})));
  } else {
    // The word is the engine's (and its suggestions show) before it stops.
    ASSERT_TRUE(Xdotool(PressAtOnce({KeyNames(c.word)})));
    const std::size_t word = *ready + std::string(c.word).size();
    ASSERT_TRUE(PollUntil([&] { return KeysHandled(session.log()) >= word; })) << session.log();
    const std::optional<pid_t> engine = session.engineProcess("VelmorKivra");
    ASSERT_TRUE(engine.has_value()) << session.log();
    const StoppedProcess stopped(*engine);
    ASSERT_TRUE(stopped.stopped());
    ASSERT_TRUE(Xdotool(PressAtOnce({c.keys, KeyNames(c.after)})));
    // The keys reach the engine's connection while it is stopped.
    velmor::testing::RunEventLoopFor(700);
  }
  EXPECT_TRUE(PollUntil([&] { return KeysHandled(session.log()) >= keys; })) << session.log();
  // VTE never tells that it has acted on a key passed on: once the engine
  // stops waiting for it, the words typed after the key stay shown, and go
  // to the terminal before the next key typed there (a letter here, which
  // begins a word of its own).
  ASSERT_TRUE(PollUntil([&] {
    return terminal.line() == c.line || session.log().find("not awaited any longer") != std::string::npos;
  })) << session.log();
  ASSERT_TRUE(Xdotool({"key", "a"}));
  EXPECT_TRUE(PollUntil([&] { return KeysHandled(session.log()) >= keys + 1; })) << session.log();
  EXPECT_TRUE(terminal.waitForLine(c.line)) << "got:      " << ::testing::PrintToString(terminal.line()) << "\n"
                                            << "expected: " << ::testing::PrintToString(std::string(c.line)) << "\n"
                                            << session.log();
  const fs::path shot = velmor::testing::SaveScreenScreenshot("VteTyping." + NameOf(GetParam()));
  EXPECT_TRUE(fs::exists(shot));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VteTyping,
    ::testing::Combine(::testing::ValuesIn(kKeyCases), ::testing::Values(Pace::Fast, Pace::EngineStopped),
                       ::testing::Values(Picked::BeforeTheTerminal, Picked::WhileTheTerminalHasTheFocus)),
    [](const ::testing::TestParamInfo<VteParam>& info) { return NameOf(info.param); });

}  // namespace
}  // namespace velmor::ime::ibus::testing
