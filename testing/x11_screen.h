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
// How many pixels of `rect` (as Grab reads them) show exactly the colour
// `red`, `green`, `blue`: whether a window covers another, or no longer does.
int CountPixels(const ScreenRect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// A shown top-level window: its screen rectangle and its X id.
struct TopLevel {
  ScreenRect rect;
  unsigned long id = 0;
};
// The first shown top-level window titled `title` (UTF-8), or of the process
// `pid` (its _NET_WM_PID, which GTK sets), whatever process it belongs to.
std::optional<TopLevel> FindTopLevelWindow(const std::string& title);
std::optional<TopLevel> FindTopLevelWindowOf(long pid);
// Every shown top-level window of the process `pid`, top-most first.
std::vector<TopLevel> TopLevelWindowsOf(long pid);
// Where the window `id` is on the screen (its inside, without a window
// manager's frame), or nothing when it is gone or not shown.
std::optional<ScreenRect> ShownRectOf(unsigned long id);
// The titles of the shown top-level windows of the process `pid`, top-most
// first.
std::vector<std::string> WindowTitlesOf(long pid);
// Puts the window above every other (there is no window manager to ask).
void Raise(unsigned long id);
// Asks the window to close as a window manager's close box does
// (WM_DELETE_WINDOW); false when the message cannot be sent.
bool Close(unsigned long id);

// Whether a window manager has taken the screen (it names its check window
// on the root window, _NET_SUPPORTING_WM_CHECK).
bool WindowManagerRunning();
// The window titled `title` (UTF-8) of the process `pid` that the window
// manager manages (listed in its _NET_CLIENT_LIST, so framed and placed),
// or nothing.
std::optional<unsigned long> ManagedWindowOf(long pid, const std::string& title);

}  // namespace velmor::testing::x11
