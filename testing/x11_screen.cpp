/*
 * Reads pixels, window places, titles and process ids from the X server, and sends windows
 * requests to rise or close. Each public call works on a fresh connection that DisplayPtr closes,
 * so no state passes from one call to the next except through the server. Searches by title or
 * process walk the root window's shown children from the top of the stack; ManagedWindowOf goes
 * through the window manager's own list instead.
 */
#include "testing/x11_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace velmor::testing::x11 {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr Open() {
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
  return display;
}

// Prefers _NET_WM_NAME, asked for as UTF8_STRING; a property of another type yields no items and
// so an empty title. Then the older WM_NAME is tried through XFetchName. The length of 1024 counts
// four-byte units, so at most 4096 bytes of the title are read.
std::string TitleOf(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

// Shifts the mask down to its lowest set bit and scales the value to 0..255. With mask 0xF800 the
// shift is 11 and the mask becomes 31, so a value of 31 gives 255 and 16 gives 131 (4080 / 31,
// rounded down). A zero mask must be answered first: the loop would never end on it.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / mask);
}

}  // namespace

ScreenRect ScreenSize() {
  DisplayPtr display = Open();
  const int screen = DefaultScreen(display.get());
  return {0, 0, DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)};
}

ScreenImage Grab(const ScreenRect& rect) {
  DisplayPtr display = Open();
  // Syncs this connection only; drawing that another client still has queued on its own connection
  // is not waited for.
  XSync(display.get(), False);
  // A rectangle reaching past the root window raises BadMatch, and Xlib's default error handler
  // then ends the program before the null check is reached.
  XImage* grabbed =
      XGetImage(display.get(), DefaultRootWindow(display.get()), rect.x, rect.y, static_cast<unsigned>(rect.width),
                static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  if (!grabbed) throw std::runtime_error("cannot read the screen");
  ScreenImage image{rect.width, rect.height, {}};
  // The cast comes first so that the whole product is computed in size_t; 1920 x 1080 pixels take
  // 6,220,800 bytes.
  image.rgb.reserve(static_cast<std::size_t>(rect.width) * rect.height * 3);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(grabbed, x, y);
      image.rgb.push_back(Channel(pixel, grabbed->red_mask));
      image.rgb.push_back(Channel(pixel, grabbed->green_mask));
      image.rgb.push_back(Channel(pixel, grabbed->blue_mask));
    }
  }
  XDestroyImage(grabbed);
  return image;
}

int CountPixels(const ScreenRect& rect, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const ScreenImage image = Grab(rect);
  int count = 0;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    count += image.rgb[i] == red && image.rgb[i + 1] == green && image.rgb[i + 2] == blue;
  return count;
}

namespace {

// The process id the window states in _NET_WM_PID, or -1 when it states none, which matches no
// real process. Format 32 items arrive as longs, hence the cast below.
long PidOf(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// Calls `each` for the shown top-level windows, top-most first, until it
// answers true.
void ForEachShownTopLevel(Display* display, const std::function<bool(Window, const XWindowAttributes&)>& each) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return;
  // The list runs from the bottom of the stack to the top.
  for (unsigned int i = count; i-- > 0;) {
    // With three children `i` runs 2, 1, 0; with none the body is skipped.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    // Leaves the loop rather than the function, so that the list is still freed.
    if (each(children[i], attributes)) break;
  }
  if (children) XFree(children);
}

std::optional<TopLevel> FindTopLevel(const std::function<bool(Display*, Window)>& wanted) {
  DisplayPtr display = Open();
  std::optional<TopLevel> found;
  ForEachShownTopLevel(display.get(), [&](Window window, const XWindowAttributes& attributes) {
    if (!wanted(display.get(), window)) return false;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give the outer corner, border included, relative to the parent. Translating
    // the point 0,0 gives the inside's corner on the screen instead: a child of the root at x = 10
    // with a border of 2 has its inside at 12. Width and height already leave the border out.
    XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    found = TopLevel{{x, y, attributes.width, attributes.height}, window};
    return true;
  });
  return found;
}

}  // namespace

std::optional<TopLevel> FindTopLevelWindow(const std::string& title) {
  return FindTopLevel([&](Display* display, Window window) { return TitleOf(display, window) == title; });
}

std::optional<TopLevel> FindTopLevelWindowOf(long pid) {
  return FindTopLevel([&](Display* display, Window window) { return PidOf(display, window) == pid; });
}

std::vector<TopLevel> TopLevelWindowsOf(long pid) {
  DisplayPtr display = Open();
  std::vector<TopLevel> windows;
  ForEachShownTopLevel(display.get(), [&](Window window, const XWindowAttributes& attributes) {
    if (PidOf(display.get(), window) != pid) return false;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    windows.push_back({{x, y, attributes.width, attributes.height}, window});
    // Goes on to the next window, so that all of the process's windows are collected.
    return false;
  });
  return windows;
}

std::optional<ScreenRect> ShownRectOf(unsigned long id) {
  DisplayPtr display = Open();
  // A window that is gone raises an X error; its default handler would end
  // the test program.
  XSync(display.get(), False);
  // The handler belongs to the whole process, not to this connection, so it must be put back on
  // the way out. The sync before it leaves earlier errors to the old handler, and the one after
  // the queries catches their errors while this one is set.
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child = 0;
  const bool shown = XGetWindowAttributes(display.get(), id, &attributes) && attributes.map_state == IsViewable &&
                     XTranslateCoordinates(display.get(), id, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
  XSync(display.get(), False);
  XSetErrorHandler(previous);
  if (!shown) return std::nullopt;
  return ScreenRect{x, y, attributes.width, attributes.height};
}

std::vector<std::string> WindowTitlesOf(long pid) {
  DisplayPtr display = Open();
  std::vector<std::string> titles;
  ForEachShownTopLevel(display.get(), [&](Window window, const XWindowAttributes&) {
    if (PidOf(display.get(), window) == pid) titles.push_back(TitleOf(display.get(), window));
    return false;
  });
  return titles;
}

// The window must still exist: unlike ShownRectOf, this sets no error handler, so a BadWindow goes
// to whichever one is in force. The sync makes the new stacking order stand before the call
// returns.
void Raise(unsigned long id) {
  DisplayPtr display = Open();
  XRaiseWindow(display.get(), id);
  XSync(display.get(), False);
}

bool Close(unsigned long id) {
  DisplayPtr display = Open();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the message to the client that created the
  // window. The result only says that the message could be encoded and queued; the program may
  // still refuse or delay closing, so callers have to watch for the window to go.
  const bool sent = XSendEvent(display.get(), id, False, NoEventMask, &event) != 0;
  XSync(display.get(), False);
  return sent;
}

namespace {

// The windows (format 32) a property of the window names.
std::vector<Window> WindowsIn(Display* display, Window window, const char* property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> windows;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    // Copies the ids out before the property's memory is freed; a missing property or one of
    // another type leaves the list empty.
    if (format == 32) windows.assign(reinterpret_cast<Window*>(data), reinterpret_cast<Window*>(data) + count);
    XFree(data);
  }
  return windows;
}

}  // namespace

bool WindowManagerRunning() {
  DisplayPtr display = Open();
  return !WindowsIn(display.get(), DefaultRootWindow(display.get()), "_NET_SUPPORTING_WM_CHECK").empty();
}

std::optional<unsigned long> ManagedWindowOf(long pid, const std::string& title) {
  DisplayPtr display = Open();
  // A window manager that adds frames makes them the root's children in place of the programs'
  // windows, so a walk over the root's children could miss the window. The title is read only for
  // windows of the right process, and the first match wins.
  for (Window window : WindowsIn(display.get(), DefaultRootWindow(display.get()), "_NET_CLIENT_LIST"))
    if (PidOf(display.get(), window) == pid && TitleOf(display.get(), window) == title) return window;
  return std::nullopt;
}

}  // namespace velmor::testing::x11
