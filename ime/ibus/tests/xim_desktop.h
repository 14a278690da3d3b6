// An XIM desktop for the typing tests: the private IBus session with IBus's
// XIM server beside it, and an xterm that asks it for its input, running a
// one-line editor (terminal_line.py) that writes its line, and every byte
// the terminal sent it, to files after each key, so a test reads what the
// terminal got. For GUI test programs (velmor_add_gtest GUI).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "testing/child_program.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {

// A click into the window, which the window manager answers by focusing it.
inline bool ClickInto(unsigned long window) {
  return Xdotool({"mousemove", "--window", std::to_string(window), "40", "30", "click", "1"});
}

inline std::string ReadText(const std::filesystem::path& path) {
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
  // `selectEngine` false: no engine is picked yet (IBus serves the contexts
  // with none until the test picks it).
  bool start(bool selectEngine = true) {
    EXPECT_TRUE(m_session.started()) << m_session.log();
    if (!m_session.started()) return false;
    m_xim = std::make_unique<velmor::testing::ChildProgram>("/usr/libexec/ibus-x11");
    // Programs find the XIM server by the root window's list of servers;
    // one that opens the input method before the server answers goes on
    // without it (on a busy machine the server names itself a while before).
    const bool ready = velmor::testing::PollUntil([] {
      velmor::testing::ChildProgram xprop("/usr/bin/xprop", {"-root", "XIM_SERVERS"});
      xprop.WaitForExit();
      if (xprop.Output().find("@server=ibus") == std::string::npos) return false;
      velmor::testing::ChildProgram probe("/usr/bin/python3", {ProbeScript().string()},
                                          {{"XMODIFIERS", "@im=ibus"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}});
      return probe.WaitForExit() == 0;
    });
    EXPECT_TRUE(ready) << m_xim->Errors() << m_session.log();
    if (!selectEngine) return ready;
    const bool engine = ready && SetGlobalEngine("velmorkivra");
    EXPECT_TRUE(engine) << m_session.log();
    return engine;
  }

  PrivateIbusSession& session() { return m_session; }
  // xim_probe.py, beside this file.
  static std::filesystem::path ProbeScript() {
    return std::filesystem::path(std::getenv("VELMOR_SOURCE_DIR")) / "ime" / "ibus" / "tests" / "xim_probe.py";
  }
  // Waits until the engine has logged `line` `count` times in all.
  bool waitForEngineLog(const std::string& line, int count = 1) {
    return velmor::testing::PollUntil([&] {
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
  std::unique_ptr<velmor::testing::ChildProgram> m_xim;
};

// An xterm running the one-line editor; `inputMethod` false: the terminal
// asks for no input method (a window the engine knows nothing of).
class Terminal {
 public:
  Terminal(const std::string& title, int top, bool inputMethod = true)
      : Terminal(title, "72x4+20+" + std::to_string(top), inputMethod) {}
  // `geometry` as xterm takes it ("72x1+20-0": one row at the foot of the
  // screen).
  Terminal(const std::string& title, const std::string& geometry, bool inputMethod)
      : m_line(velmor::testing::MakeTempDir("terminal") / "line.txt"),
        m_xterm("/usr/bin/xterm",
                {"-title", title, "-geometry", geometry, "-fa", "Noto Sans Mono", "-fs", "14", "-e", "/usr/bin/python3",
                 Script().string(), m_line.string()},
                {{"XMODIFIERS", inputMethod ? "@im=ibus" : "@im=none"}}) {
    EXPECT_TRUE(velmor::testing::PollUntil([&] { return std::filesystem::exists(m_line) || !m_xterm.Running(); }))
        << m_xterm.Errors();
    // Framed by the window manager, or on its own on a bare desktop.
    const bool managed = velmor::testing::x11::WindowManagerRunning();
    EXPECT_TRUE(velmor::testing::PollUntil([&] {
      if (managed) {
        m_window = velmor::testing::x11::ManagedWindowOf(m_xterm.Pid(), title);
      } else if (const auto shown = velmor::testing::x11::FindTopLevelWindow(title)) {
        m_window = shown->id;
      }
      return m_window.has_value();
    }));
  }

  unsigned long window() const { return m_window.value_or(0); }
  bool running() { return m_xterm.Running(); }
  std::string line() const { return ReadText(m_line); }
  // Every byte the terminal sent its program, in order.
  std::string bytes() const { return ReadText(m_line.string() + ".bytes"); }
  bool waitForLine(const std::string& text) {
    return velmor::testing::PollUntil([&] { return line() == text; });
  }

 private:
  static std::filesystem::path Script() {
    return std::filesystem::path(std::getenv("VELMOR_SOURCE_DIR")) / "ime" / "ibus" / "tests" / "terminal_line.py";
  }

  std::filesystem::path m_line;
  velmor::testing::ChildProgram m_xterm;
  std::optional<unsigned long> m_window;  // as the window manager manages it
};

}  // namespace velmor::ime::ibus::testing
