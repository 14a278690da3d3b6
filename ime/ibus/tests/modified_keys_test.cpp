// Keys with a modifier held (Control, Shift, Alt, Control and Shift; Alt
// with a letter) reach the application as they do with no input method: in
// a Qt 5 window (Qt's own IBus plugin), a GTK 3 window (GTK's IBus module)
// and xterm (IBus's XIM server), in the first window the engine serves
// (picked while the window has the focus) and in one opened later, after a
// word shown, after Escape hid its suggestions, and with no word. The word
// goes into the text before the key. What each key does without an input
// method is read first from the same program started without one.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/typing_window.h"
#include "ime/ibus/tests/xim_desktop.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::ChildProgram;
using velmor::testing::PollUntil;

enum class Client { Qt5, Gtk3, Xterm };

const char* NameOf(Client client) { return client == Client::Qt5 ? "Qt5" : client == Client::Gtk3 ? "Gtk3" : "Xterm"; }

void PrintTo(Client client, std::ostream* os) { *os << NameOf(client); }

// F12, pressed after each key: what it sends marks the end of what the key
// sent.
constexpr char kMarkKey[] = "F12";
constexpr char kMarkReport[] = "key: 0xffc9 0\n";  // the typing windows' report
constexpr char kMarkBytes[] = "\x1b[24~";          // xterm's

// The keysyms of the modifier keys themselves (Shift_L to Hyper_R).
bool IsModifierReport(const std::string& line) {
  const std::size_t at = line.find("0xffe");
  return at != std::string::npos && at == 5;
}

// The program typed into, with or without an input method: what it has
// received so far (the typing windows' reports, the terminal's bytes).
class Target {
 public:
  // `earlier`: a window opened before the one typed into, below it.
  Target(Client client, bool inputMethod, bool earlier = false) {
    if (client == Client::Xterm) {
      m_terminal = std::make_unique<Terminal>(earlier ? "kivra-earlier-terminal" : "kivra-keys-terminal",
                                              earlier ? "72x4+20+300" : "72x4+20+20", inputMethod);
      m_window = std::to_string(m_terminal->window());
      return;
    }
    const ChildProgram::Environment environment =
        client == Client::Qt5
            ? ChildProgram::Environment{{"QT_IM_MODULE", inputMethod ? "ibus" : "none"}, {"QT_QPA_PLATFORM", "xcb"}}
            : ChildProgram::Environment{{"GTK_IM_MODULE", inputMethod ? "ibus" : "gtk-im-context-simple"}};
    m_program = std::make_unique<ChildProgram>(
        client == Client::Qt5 ? TypingWindowQt5() : TypingWindowProgram(),
        client == Client::Qt5 ? std::vector<std::string>{} : std::vector<std::string>{"--report"}, environment);
    m_window = FocusWindowOf(*m_program);
  }

  const std::string& window() const { return m_window; }
  bool focus() { return !m_window.empty() && Xdotool({"windowfocus", "--sync", m_window}); }
  bool running() { return m_terminal ? m_terminal->running() : m_program->Running(); }
  std::string received() const { return m_terminal ? m_terminal->bytes() : m_program->Output(); }
  // Presses the keys (xdotool's names), then the mark, and waits for the
  // mark: what the program received before it. A window may report more
  // after the mark (what it shows once it has drawn); that is left for the
  // next press to skip.
  std::optional<std::string> press(const std::vector<std::string>& keys) {
    const std::string before = received();
    std::vector<std::string> arguments = {"key", "--delay", "30"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    arguments.push_back(kMarkKey);
    if (!Xdotool(arguments)) return std::nullopt;
    const std::string mark = m_terminal ? kMarkBytes : kMarkReport;
    std::string now;
    std::size_t at = std::string::npos;
    if (!PollUntil([&] {
          now = received();
          for (at = now.find(mark, before.size()); at != std::string::npos; at = now.find(mark, at + 1))
            if (m_terminal || at == 0 || now[at - 1] == '\n') return true;
          return false;
        }))
      return std::nullopt;
    return now.substr(before.size(), at - before.size());
  }

 private:
  std::unique_ptr<Terminal> m_terminal;
  std::unique_ptr<ChildProgram> m_program;
  std::string m_window;
};

// The key lines of a typing window's reports.
std::string KeyLines(const std::string& reports) {
  std::string keys;
  for (std::size_t start = 0; start < reports.size();) {
    const std::size_t end = reports.find('\n', start);
    const std::string line = reports.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    if (line.starts_with("key: ")) keys += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return keys;
}

// Whether the word went into the text before the report of the key that is
// not a modifier key: the window reported a text holding it, and no longer
// showed it as the input method's word.
bool WordInTheTextBeforeTheKey(const std::string& reports, const std::string& word) {
  bool inText = false;
  std::string shown;
  for (std::size_t start = 0; start < reports.size();) {
    const std::size_t end = reports.find('\n', start);
    const std::string line = reports.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.starts_with("key: ") && !IsModifierReport(line)) break;
    if (line.starts_with("text: ")) inText = line.find(word) != std::string::npos;
    if (line.starts_with("preedit: ")) shown = line.substr(9);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return inText && shown.empty();
}

struct Situation {
  const char* name;
  const char* typed;                // the word's keys, typed before the key
  std::vector<std::string> before;  // pressed after them
  const char* word;                 // what goes into the text before the key
};

class ModifiedKeys : public ::testing::TestWithParam<std::tuple<Client, Served>> {};

TEST_P(ModifiedKeys, ReachTheApplicationAsWithNoInputMethod) {
  const auto [client, served] = GetParam();
  const std::vector<std::string> modifiers = {"ctrl", "shift", "alt", "ctrl+shift"};
  const std::vector<std::string> keys = {"Left",   "Right", "Up",   "Down", "Home",   "End", "BackSpace",
                                         "Delete", "Prior", "Next", "Tab",  "Return", "F5"};
  std::vector<std::string> chords;
  for (const std::string& modifier : modifiers)
    for (const std::string& key : keys) chords.push_back(modifier + "+" + key);
  // Alt with a letter opens a menu or runs a shortcut (the engine types no
  // letter; a field with neither may type it itself, as Qt's does).
  chords.insert(chords.end(), {"alt+f", "alt+e", "alt+shift+k"});

  // What each chord does with no input method.
  std::map<std::string, std::string> without;
  {
    Target plain(client, false);
    ASSERT_FALSE(plain.window().empty());
    ASSERT_TRUE(plain.focus());
    for (const std::string& chord : chords) {
      const std::optional<std::string> received = plain.press({chord});
      ASSERT_TRUE(received) << chord << "\n" << plain.received();
      without[chord] = client == Client::Xterm ? *received : KeyLines(*received);
    }
    // Control with Tab may move the focus on.
    ASSERT_TRUE(plain.running());
  }

  const bool xterm = client == Client::Xterm;
  std::optional<XimDesktop> xim;
  std::optional<PrivateIbusSession> session;
  const PrivateIbusSession::Environment environment = {{"QT_IM_MODULE", "ibus"},  {"QT_QPA_PLATFORM", "xcb"},
                                                       {"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"},
                                                       {"VELMOR_DEBUG", "1"},     {"VELMOR_LOG_STDERR", "1"}};
  if (xterm) {
    xim.emplace(environment);
    ASSERT_TRUE(xim->start(false));
  } else {
    session.emplace(std::vector<std::filesystem::path>{BuildComponentFolder()}, environment);
    ASSERT_TRUE(session->started()) << session->log();
  }
  PrivateIbusSession& ibus = xterm ? xim->session() : *session;
  const std::string standIn = FocusedInputContext();  // IBus's own, with no window yet
  const auto pickTheEngine = [&] {
    return SetGlobalEngine("velmorkivra") &&
           PollUntil([&] { return ibus.log().find("activateServer: client ") != std::string::npos; });
  };
  // A later window: the engine first serves another of the same program,
  // which stays open.
  std::unique_ptr<Target> earlier;
  std::string earlierContext = standIn;
  if (served == Served::Later) {
    earlier = std::make_unique<Target>(client, true, true);
    ASSERT_FALSE(earlier->window().empty());
    ASSERT_TRUE(earlier->focus());
    earlierContext = FocusedInputContextOtherThan({standIn});
    ASSERT_FALSE(earlierContext.empty()) << ibus.log();
    ASSERT_TRUE(pickTheEngine()) << ibus.log();
  }
  Target target(client, true);
  ASSERT_FALSE(target.window().empty());
  ASSERT_TRUE(target.focus());
  // The engine is picked, or serves the window, once the window's context
  // has the focus.
  const std::string context = FocusedInputContextOtherThan({standIn, earlierContext});
  ASSERT_FALSE(context.empty()) << ibus.log();
  if (served == Served::First)
    ASSERT_TRUE(pickTheEngine()) << ibus.log();
  else
    ASSERT_TRUE(PollUntil([&] { return ibus.log().find("IBus focus in " + context + " ") != std::string::npos; }))
        << ibus.log();
  // The suggestions show for the word, and Escape hides them.
  ASSERT_TRUE(PollUntil([&] { return ibus.log().find("Predictor Initialized!") != std::string::npos; })) << ibus.log();

  const Situation situations[] = {
      {"a word shown", "ka", {}, "க"},
      {"after Escape", "pa", {"Escape"}, "ப"},
      {"no word", "", {}, ""},
  };
  for (const Situation& situation : situations) {
    for (const std::string& chord : chords) {
      SCOPED_TRACE(std::string(situation.name) + ", " + chord);
      // Alt with Backspace or Return acts on the highlighted suggestion;
      // Shift with Backspace erases the word's last letter, as Backspace.
      const bool suggestions = *situation.typed && situation.before.empty();
      if (suggestions && (chord == "alt+BackSpace" || chord == "alt+Return")) continue;
      if (*situation.typed && chord == "shift+BackSpace") continue;
      std::vector<std::string> pressed;
      for (const char c : std::string(situation.typed)) pressed.push_back(std::string(1, c));
      pressed.insert(pressed.end(), situation.before.begin(), situation.before.end());
      pressed.push_back(chord);
      const std::optional<std::string> received = target.press(pressed);
      ASSERT_TRUE(received) << target.received() << "\n" << ibus.log();
      ASSERT_TRUE(target.running()) << ibus.log();
      if (xterm) {
        EXPECT_EQ(*received, situation.word + without[chord]);
        continue;
      }
      // Only the keys that reached the field: the word's keys went to the
      // engine.
      std::string keysReceived = KeyLines(*received);
      EXPECT_EQ(keysReceived, without[chord]) << *received;
      if (*situation.word) {
        EXPECT_TRUE(WordInTheTextBeforeTheKey(*received, situation.word)) << *received << ibus.log();
      }
    }
  }
  velmor::testing::SaveScreenScreenshot(std::string("ModifiedKeys.") + NameOf(client) + "." + NameOf(served));
  EXPECT_TRUE(target.running());
}

INSTANTIATE_TEST_SUITE_P(Clients, ModifiedKeys,
                         ::testing::Combine(::testing::Values(Client::Qt5, Client::Gtk3, Client::Xterm),
                                            ::testing::Values(Served::First, Served::Later)),
                         [](const ::testing::TestParamInfo<std::tuple<Client, Served>>& info) {
                           return std::string(NameOf(std::get<0>(info.param))) + "_" + NameOf(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace velmor::ime::ibus::testing
