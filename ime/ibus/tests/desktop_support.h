// The desktop as the engine's window tests drive it: xdotool's keys and
// clicks on the test's X server, the typing window (a GTK 3 text window whose
// input module is IBus), which window has the keyboard, and whether its keys
// reach the engine.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velmor::ime::ibus::testing {

class PrivateIbusSession;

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

// The key presses the engine has handled, from its debug log (an engine run
// with VELMOR_DEBUG=1 names each one "IBus key ...").
std::size_t KeysHandled(const std::string& log);

// Waits until the keys typed into the focused window reach the engine (run
// with VELMOR_DEBUG=1): a GTK input module hands keys to IBus only once it
// has also seen ibus-daemon's name on the session bus, an answer that can
// come after the window's context has the focus and has told its caret, and
// until then a letter reaches the window's text as typed. A lone Shift,
// which types nothing either way, is pressed until the engine has handled
// one. Returns the keys the engine has handled then (its first Shift
// included), or nothing when none reached it in time.
std::optional<std::size_t> WaitUntilKeysReachTheEngine(const PrivateIbusSession& session);

// The window a case runs in: the first the engine serves (picked while the
// window has the focus), or one opened later.
enum class Served { First, Later };

inline const char* NameOf(Served served) { return served == Served::First ? "FirstWindow" : "LaterWindow"; }

// The name of a window test run for a case (a record with a `name`) in the
// first or a later window.
struct CaseAndServedName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
  }
};

}  // namespace velmor::ime::ibus::testing
