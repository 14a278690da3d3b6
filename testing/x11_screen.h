// What the X server shows, read directly from it (Xlib), for the window
// tests' screenshots and for finding the windows of child programs. Kept
// apart from every toolkit header: Xlib's macros clash with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::testing::x11 {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width x height pixels, three bytes each, row by row
};

// The size of the default screen. Throws std::runtime_error without a
// display.
ScreenRect ScreenSize();
// The pixels of `rect` (which must lie on the screen) as the screen shows
// them. Throws std::runtime_error when they cannot be read.
ScreenImage Grab(const ScreenRect& rect);
// A shown top-level window: its screen rectangle and its X id.
struct TopLevel {
  ScreenRect rect;
  unsigned long id = 0;
};
// The first shown top-level window titled `title` (UTF-8), or of the process
// `pid` (its _NET_WM_PID, which GTK sets), whatever process it belongs to.
std::optional<TopLevel> FindTopLevelWindow(const std::string& title);
std::optional<TopLevel> FindTopLevelWindowOf(long pid);
// Puts the window above every other (there is no window manager to ask).
void Raise(unsigned long id);

}  // namespace velmor::testing::x11
