// A typing window started by a test: shown and given the keyboard focus, and
// what it reported on its standard output. For GUI test programs
// (velmor_add_gtest GUI): the window is found on the X server through
// testing/x11_screen.h, which they link.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ime/ibus/tests/desktop_support.h"
#include "testing/child_program.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {

// The Qt 5 typing window (Qt's own IBus plugin as its input method).
inline std::filesystem::path TypingWindowQt5() {
  return std::filesystem::path(std::getenv("VELMOR_BINARY_DIR")) / "ime" / "ibus" / "kivra-typing-window-qt5";
}

// The GTK 4 typing window (GTK 4's IBus module), which always reports.
inline std::filesystem::path TypingWindowGtk4() {
  return std::filesystem::path(std::getenv("VELMOR_BINARY_DIR")) / "ime" / "ibus" / "kivra-typing-window-gtk4";
}

// Waits for the program's window ("ready: " on its output, then its shown
// top-level window) and focuses it: its id, or "" (with a failure) when it
// did not come up.
inline std::string FocusWindowOf(velmor::testing::ChildProgram& window) {
  if (!window.WaitForOutput("ready: ")) {
    ADD_FAILURE() << "the window did not come up: " << window.Errors();
    return "";
  }
  std::optional<velmor::testing::x11::TopLevel> shown;
  if (!velmor::testing::PollUntil(
          [&] { return (shown = velmor::testing::x11::FindTopLevelWindowOf(window.Pid())).has_value(); })) {
    ADD_FAILURE() << "the window is not shown";
    return "";
  }
  const std::string id = std::to_string(shown->id);
  EXPECT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  return id;
}

// What the window's last "<what>: " line says ("text", "preedit"), or nothing
// when it wrote none.
inline std::optional<std::string> LastReported(const std::string& output, const std::string& what) {
  const std::string key = what + ": ";
  std::optional<std::string> last;
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    if (output.compare(start, key.size(), key) == 0) last = output.substr(start + key.size(), end - start - key.size());
    start = end + 1;
  }
  return last;
}

// What the window shows, from what it reported: its text with the input
// method's shown word at its end (where the caret is while a person types
// on), as reported (line ends written as \n).
inline std::string ShownText(const std::string& output) {
  return LastReported(output, "text").value_or("") + LastReported(output, "preedit").value_or("");
}

// A GTK 3 window holding a VTE terminal (vte_terminal.py, the terminal widget
// of most GTK terminals) that runs the one-line editor terminal_line.py: the
// editor writes its line to a file after each key, so the test reads what the
// terminal's program got.
class VteTerminal {
 public:
  explicit VteTerminal(const std::string& title)
      : m_line(velmor::testing::MakeTempDir("vte-terminal") / "line.txt"),
        m_program("/usr/bin/python3", {Script().string(), title, m_line.string()}) {}

  // Waits until the terminal is shown with the editor running, and focuses
  // it: its window's id, or "" (with a failure).
  std::string focus() {
    std::string id = FocusWindowOf(m_program);
    if (!id.empty()) {
      EXPECT_TRUE(velmor::testing::PollUntil([&] { return editorStarted(); })) << m_program.Errors();
    }
    return id;
  }
  // The editor's line ("" before it wrote one).
  std::string line() const {
    std::ifstream in(m_line, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool waitForLine(const std::string& text) {
    return velmor::testing::PollUntil([&] { return line() == text; });
  }
  // Whether the editor has started (and written its empty line).
  bool editorStarted() const { return std::filesystem::exists(m_line); }
  velmor::testing::ChildProgram& program() { return m_program; }
  std::string errors() const { return m_program.Errors(); }

 private:
  static std::filesystem::path Script() {
    return std::filesystem::path(std::getenv("VELMOR_SOURCE_DIR")) / "ime" / "ibus" / "tests" / "vte_terminal.py";
  }

  std::filesystem::path m_line;
  velmor::testing::ChildProgram m_program;
};

}  // namespace velmor::ime::ibus::testing
