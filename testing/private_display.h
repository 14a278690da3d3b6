// A private X server (Xvfb) for one window-test process, so that tests
// running at the same time never share windows, input focus, the pointer or
// the selections: a click or a typed key reaches the test's own window, and
// a screenshot of the screen shows only its own windows. Programs the test
// starts (testing/child_program.h) inherit its DISPLAY.
#pragma once

namespace velmor::testing {

// The private screen's size in pixels.
inline constexpr int kPrivateScreenWidth = 1280;
inline constexpr int kPrivateScreenHeight = 1024;

// Starts Xvfb on a free display (the size above, 24 bits) and points DISPLAY at
// it. Keeps the display it was given when VELMOR_SHARED_DISPLAY=1 is set, or
// when Xvfb cannot be started (then says so on standard error). The server
// ends with this process, however it ends.
void StartPrivateDisplay();
// Stops the server started above (if any).
void StopPrivateDisplay();

}  // namespace velmor::testing
