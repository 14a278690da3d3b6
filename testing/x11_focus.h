// Whether the keyboard stays with a window: a watch on the X server's input
// focus and on the window manager's active window, kept apart from every
// toolkit header (Xlib's macros clash with them).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmor::testing::x11 {

// From the moment it is made, notes every time the keyboard focus leaves the
// top-level window (for a window outside it, or to a keyboard grab), and
// every time the window manager names another window active: the X server
// tells each such moment, however briefly it lasts, so a look now and then
// would miss none of them. Throws std::runtime_error without a display.
class FocusWatch {
 public:
  explicit FocusWatch(unsigned long window);
  ~FocusWatch();
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;

  // What took the keyboard since the watch began, one line each (what the
  // X server told, and which window had the focus when it was read); none
  // while the window kept it.
  std::vector<std::string> departures();
  // Whether the focus is in the window now (on it or on a window inside
  // it), and whether the window manager, if one runs, calls it active.
  bool hasTheKeyboard();
  // The window that has the focus now, and the one the window manager calls
  // active (none without one), for a failure's message.
  std::string describe();

 private:
  struct Connection;
  Connection* m_connection;
  unsigned long m_window;
  std::vector<std::string> m_departures;
};

// Gives the keyboard to whichever window the pointer is over (PointerRoot),
// as the X server does by itself while no window manager runs.
void LetTheFocusFollowThePointer();

}  // namespace velmor::testing::x11
