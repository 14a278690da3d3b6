// A window typed into at a person's pace, with xdotool, through the private
// session's IBus and the engine (or with no input method, to read what a key
// does there): a typing window's text view or one-line field (GTK 3, GTK 4,
// Qt 5) reporting its text, or a VTE terminal whose program keeps its line.
// And the fixture that opens one as the first window the engine serves (the
// engine picked while the window has the focus, IBus naming no client to
// it) or one opened later, the engine already serving another.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ime/ibus/IbusClient.h"
#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/typing_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {

// How long the words typed after a key passed on may take to reach the text
// once the engine has handled the last key: they come at once where the
// window shows acting on the key, and at the latest when the engine's wait
// for it ends (on a busy machine), and a margin for the window to draw them.
inline constexpr int kWordsArriveWithinMs = static_cast<int>(kPassedKeyWait.count()) + 2000;

// The window typed into.
enum class Kind { Gtk3View, Gtk4View, Gtk3Field, Gtk4Field, Qt5View, Terminal };

// xdotool's key names for typed text: letters as themselves, a blank, a
// line end and a full stop by their names, and "{Name}" for any other key
// (xdotool's name, "ctrl+u" for a chord).
inline std::vector<std::string> KeyNames(const std::string& typed) {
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
inline std::size_t PressesOf(const std::vector<std::string>& names) {
  std::size_t presses = 0;
  for (const std::string& name : names) {
    presses += 1;
    for (const char c : name) presses += c == '+';
  }
  return presses;
}

// A window typed into: a typing window reporting its text, or a VTE
// terminal whose program keeps its line.
class Target {
 public:
  // `inputMethod`: through IBus (the session's), or with the toolkit's own
  // plain input (a typing window only).
  explicit Target(Kind kind, bool inputMethod = true) : m_kind(kind) {
    if (kind == Kind::Terminal) {
      m_terminal = std::make_unique<VteTerminal>("kivra-vte-terminal");
      return;
    }
    const bool gtk4 = kind == Kind::Gtk4View || kind == Kind::Gtk4Field;
    const bool field = kind == Kind::Gtk3Field || kind == Kind::Gtk4Field;
    std::vector<std::string> arguments;
    if (kind == Kind::Gtk3View || kind == Kind::Gtk3Field) arguments.push_back("--report");
    if (field) arguments.push_back("--single-line");
    const ChildProgram::Environment environment =
        kind == Kind::Qt5View
            ? ChildProgram::Environment{{"QT_IM_MODULE", inputMethod ? "ibus" : "none"}, {"QT_QPA_PLATFORM", "xcb"}}
            : ChildProgram::Environment{{"GTK_IM_MODULE", inputMethod ? "ibus" : "gtk-im-context-simple"}};
    m_window = std::make_unique<ChildProgram>(kind == Kind::Qt5View ? TypingWindowQt5()
                                              : gtk4                ? TypingWindowGtk4()
                                                                    : TypingWindowProgram(),
                                              arguments, environment);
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
    if (!velmor::testing::PollUntil([&] {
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
    if (m_terminal && !velmor::testing::PollUntil([&] { return m_terminal->editorStarted(); })) {
      ADD_FAILURE() << "the terminal's program did not start: " << m_terminal->errors();
      return false;
    }
    return Xdotool({"windowfocus", "--sync", m_id});
  }

  Kind kind() const { return m_kind; }
  const std::string& id() const { return m_id; }
  // What went into the text (the terminal's program's line), line ends as
  // they are.
  std::string text() const {
    if (m_terminal) return m_terminal->line();
    return Unescaped(LastReported(m_window->Output(), "text").value_or(""));
  }
  // The input method's word the window shows, not in its text yet (a
  // terminal does not tell).
  std::string preedit() const {
    return m_window ? Unescaped(LastReported(m_window->Output(), "preedit").value_or("")) : "";
  }
  // What the window shows: its text with the word being typed at the caret
  // (in the Qt window, which does not tell its caret, at the text's end).
  std::string shown() const {
    if (m_terminal) return m_terminal->line();
    if (m_kind == Kind::Qt5View) return text() + preedit();
    return Unescaped(LastReported(m_window->Output(), "shown").value_or(""));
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
  using ChildProgram = velmor::testing::ChildProgram;

  std::string title() const {
    switch (m_kind) {
      case Kind::Gtk3View:
      case Kind::Gtk3Field:
        return "Velmor Kivra typing";
      case Kind::Gtk4View:
      case Kind::Gtk4Field:
        return "Velmor Kivra typing (GTK 4)";
      case Kind::Qt5View:
        return "Velmor Kivra typing (Qt 5)";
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
  // GTK 4 seconds per window. Qt's windows talk to IBus through Qt's own
  // plugin, on X11.
  ServedWindow()
      : m_session({BuildComponentFolder()}, {{"GTK_IM_MODULE", "ibus"},
                                             {"QT_IM_MODULE", "ibus"},
                                             {"QT_QPA_PLATFORM", "xcb"},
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
      ASSERT_TRUE(velmor::testing::PollUntil([&] {
        return m_session.log().find("IBus focus in " + m_context + " ") != std::string::npos;
      })) << m_session.log();
    }
    const std::optional<std::size_t> handled = WaitUntilKeysReachTheEngine(m_session);
    ASSERT_TRUE(handled) << m_session.log() << m_window->output();
    m_keys = *handled;
    // The suggestions show for a word once the predictor is up: Escape
    // hides them (with none shown, it would reach the window).
    ASSERT_TRUE(velmor::testing::PollUntil([&] {
      return m_session.log().find("Predictor Initialized!") != std::string::npos;
    })) << m_session.log();
  }

  // Types the keys (KeyNames' notation) at a person's pace, and returns
  // without waiting for the engine (which may be stopped).
  void press(const std::string& typed) {
    if (typed.empty()) return;
    const std::vector<std::string> names = KeyNames(typed);
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    ASSERT_TRUE(Xdotool(arguments));
    m_keys += PressesOf(names);
  }
  // Waits until the engine has handled every key typed.
  void waitForTheEngine() {
    ASSERT_TRUE(velmor::testing::PollUntil([&] { return KeysHandled(m_session.log()) >= m_keys; })) << m_session.log();
  }
  // Types the keys and waits until the engine has handled them all.
  void type(const std::string& typed) {
    ASSERT_NO_FATAL_FAILURE(press(typed));
    ASSERT_NO_FATAL_FAILURE(waitForTheEngine());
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

}  // namespace velmor::ime::ibus::testing
