/*
 * Runs xdotool as a child process to its exit and passes on its success or the window id it
 * printed. Its success does not show who received a key, so arrival is judged by counting lines in
 * the session's log.
 */
#include "ime/ibus/tests/desktop_support.h"

#include <cstdlib>
#include <utility>

#include "ime/ibus/tests/ibus_session.h"
#include "testing/child_program.h"

namespace velmor::ime::ibus::testing {
namespace {

// The window id xdotool printed, when it succeeded.
std::optional<unsigned long> WindowFrom(const std::vector<std::string>& arguments) {
  velmor::testing::ChildProgram xdotool(kXdotoolProgram, arguments);
  if (xdotool.WaitForExit() != 0) return std::nullopt;
  const std::string output = xdotool.Output();
  char* end = nullptr;
  // With no digits to read, strtoul leaves end at the start, which tells empty output from a real
  // number.
  const unsigned long id = std::strtoul(output.c_str(), &end, 10);
  if (end == output.c_str()) return std::nullopt;
  return id;
}

}  // namespace

bool Xdotool(std::vector<std::string> arguments) {
  velmor::testing::ChildProgram xdotool(kXdotoolProgram, std::move(arguments));
  return xdotool.WaitForExit() == 0;
}

std::filesystem::path TypingWindowProgram() {
  return std::filesystem::path(std::getenv("VELMOR_BINARY_DIR")) / "ime" / "ibus" / "kivra-typing-window";
}

std::optional<unsigned long> FocusedWindow() { return WindowFrom({"getwindowfocus"}); }

std::optional<unsigned long> ActiveWindow() { return WindowFrom({"getactivewindow"}); }

std::size_t KeysHandled(const std::string& log) {
  std::size_t count = 0;
  // Resuming at at + 1 steps past the match just counted; two logged keys give 2.
  for (std::size_t at = log.find("IBus key "); at != std::string::npos; at = log.find("IBus key ", at + 1)) ++count;
  return count;
}

std::optional<std::size_t> WaitUntilKeysReachTheEngine(const PrivateIbusSession& session) {
  std::size_t handled = 0;
  // Each press is given a second to reach the engine: one the window kept
  // for itself never will, and the next is pressed.
  const bool reached = velmor::testing::PollUntil([&] {
    // Counted before the press, so older lines cannot pass for this one: from 3, the inner poll
    // needs at least 4. If xdotool fails, the outer poll tries again.
    const std::size_t before = KeysHandled(session.log());
    return Xdotool({"key", "shift"}) &&
           velmor::testing::PollUntil([&] { return (handled = KeysHandled(session.log())) > before; }, 1000);
  });
  if (!reached) return std::nullopt;
  return handled;
}

}  // namespace velmor::ime::ibus::testing
