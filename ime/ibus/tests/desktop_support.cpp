#include "ime/ibus/tests/desktop_support.h"

#include <cstdlib>
#include <utility>

#include "testing/child_program.h"

namespace velmor::ime::ibus::testing {
namespace {

// The window id xdotool printed, when it succeeded.
std::optional<unsigned long> WindowFrom(const std::vector<std::string>& arguments) {
  velmor::testing::ChildProgram xdotool(kXdotoolProgram, arguments);
  if (xdotool.WaitForExit() != 0) return std::nullopt;
  const std::string output = xdotool.Output();
  char* end = nullptr;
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

}  // namespace velmor::ime::ibus::testing
