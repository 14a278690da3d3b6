// The desktop as the engine's window tests drive it: xdotool's keys and
// clicks on the test's X server, the typing window (a GTK 3 text window whose
// input module is IBus), and which window has the keyboard.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor::ime::ibus::testing {

// The title of the engine's alerts.
inline constexpr char kAlertTitle[] = "Velmor Kivra";

// xdotool, for a test that starts it itself and goes on while it types.
inline constexpr char kXdotoolProgram[] = "/usr/bin/xdotool";

// Runs xdotool with the arguments; whether it succeeded.
bool Xdotool(std::vector<std::string> arguments);

// The build's kivra-typing-window.
std::filesystem::path TypingWindowProgram();

// The client window that has the keyboard focus now, and the one the window
// manager calls active; none when xdotool cannot tell.
std::optional<unsigned long> FocusedWindow();
std::optional<unsigned long> ActiveWindow();

}  // namespace velmor::ime::ibus::testing
