#include "apps/manager/console/tests/x11_close.h"

#include <X11/Xlib.h>

#include <optional>

#include "testing/x11_screen.h"

namespace velmor::console::testing {
namespace {

bool SendDelete(const std::optional<velmor::testing::x11::TopLevel>& window) {
  if (!window) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window->id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window->id, False, NoEventMask, &event) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}

}  // namespace

bool CloseWindowOf(long pid) { return SendDelete(velmor::testing::x11::FindTopLevelWindowOf(pid)); }

bool CloseWindowTitled(const std::string& title) { return SendDelete(velmor::testing::x11::FindTopLevelWindow(title)); }

}  // namespace velmor::console::testing
