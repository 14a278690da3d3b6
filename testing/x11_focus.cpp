/*
 * Keeps an X connection of its own to watch one window and tell when the keyboard or the
 * active-window mark goes elsewhere. The constructor asks the server for focus events on the
 * window and property events on the root window; departures() later drains that queue into a
 * growing list of sentences. hasTheKeyboard() and describe() leave the queue alone and ask the
 * server for the present state, through the same Connection helpers.
 */
#include "testing/x11_focus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <stdexcept>

namespace velmor::testing::x11 {
namespace {

const char* ModeName(int mode) {
  switch (mode) {
    case NotifyNormal:
      return "normal";
    case NotifyGrab:
      return "keyboard grab";
    case NotifyUngrab:
      return "end of a keyboard grab";
    case NotifyWhileGrabbed:
      return "while grabbed";
  }
  return "unknown mode";
}

// NotifyInferior and NotifyPointer have no case because departures() drops them first. The
// "virtual" details mean that the focus was on a window inside the watched one: leaving from there
// for an unrelated window gives NotifyNonlinearVirtual, for an ancestor NotifyVirtual.
const char* DetailName(int detail) {
  switch (detail) {
    case NotifyAncestor:
      return "to an ancestor";
    case NotifyVirtual:
      return "virtual";
    case NotifyNonlinear:
      return "to another window";
    case NotifyNonlinearVirtual:
      return "from inside to another window";
    case NotifyPointerRoot:
      return "to the pointer's window";
    case NotifyDetailNone:
      return "to no window";
  }
  return "unknown detail";
}

std::string Hex(unsigned long window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// Ignores the errors of requests about windows that may be gone meanwhile;
// the default handler would end the test program.
class IgnoredErrors {
 public:
  explicit IgnoredErrors(Display* display) : m_display(display) {
    // Errors of earlier requests arrive during this sync, still under the old handler.
    XSync(m_display, False);
    m_previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~IgnoredErrors() {
    // Waits for the errors of the requests made in this scope, which could otherwise reach the
    // restored handler.
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
  }
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

 private:
  Display* m_display;
  int (*m_previous)(Display*, XErrorEvent*);
};

}  // namespace

struct FocusWatch::Connection {
  Display* display = nullptr;
  // The atom of the property's name, not a window.
  Atom activeWindow = None;

  Window focus() const {
    Window focused = None;
    int revertTo = 0;
    XGetInputFocus(display, &focused, &revertTo);
    return focused;
  }
  // The window manager's active window; nothing without a window manager.
  std::optional<Window> active() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<Window> window;
    if (XGetWindowProperty(display, DefaultRootWindow(display), activeWindow, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
      // Xlib hands over format 32 as an array of longs, even where a long has 64 bits, so a Window
      // can be read directly. A stored 0 (no active window) comes back as a value, not as nothing.
      if (format == 32 && count == 1) window = *reinterpret_cast<Window*>(data);
      XFree(data);
    }
    return window;
  }
  // Whether `window` is `top` or lies inside it.
  bool within(Window window, Window top) const {
    const IgnoredErrors ignored(display);
    const Window root = DefaultRootWindow(display);
    // Climbs from parent to parent until it meets `top` or the root. None and PointerRoot, which
    // the focus can also be, are no windows and end the climb at once.
    while (window != None && window != PointerRoot && window != root) {
      if (window == top) return true;
      Window rootOut = None, parent = None;
      Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, window, &rootOut, &parent, &children, &count)) return false;
      if (children) XFree(children);
      window = parent;
    }
    return false;
  }
};

FocusWatch::FocusWatch(unsigned long window) : m_connection(new Connection), m_window(window) {
  m_connection->display = XOpenDisplay(nullptr);
  if (!m_connection->display) {
    // The destructor does not run when the constructor throws.
    delete m_connection;
    throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
  }
  Display* display = m_connection->display;
  m_connection->activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  // Its closing sync also makes the server take both selections before the constructor returns, so
  // the watch is on by then.
  const IgnoredErrors ignored(display);
  XSelectInput(display, window, FocusChangeMask);
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
}

FocusWatch::~FocusWatch() {
  XCloseDisplay(m_connection->display);
  delete m_connection;
}

std::vector<std::string> FocusWatch::departures() {
  Display* display = m_connection->display;
  // After this round trip the events the server sent before it are in the queue. The list is kept
  // between calls, so each call returns the earlier departures as well.
  XSync(display, False);
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == FocusOut && event.xfocus.window == m_window) {
      // Moves within the window (the toolkit's own focus window inside it)
      // and the pointer's part in them leave the keyboard where it is.
      if (event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer) continue;
      m_departures.push_back(std::string("the focus left (") + ModeName(event.xfocus.mode) + ", " +
                             DetailName(event.xfocus.detail) + "); when read it was on " + Hex(m_connection->focus()));
    } else if (event.type == PropertyNotify && event.xproperty.atom == m_connection->activeWindow) {
      // The event carries only the property's name, so the value read is the one standing now.
      const std::optional<Window> active = m_connection->active();
      if (active && *active != m_window)
        m_departures.push_back("the window manager made " + Hex(*active) + " the active window");
    }
  }
  return m_departures;
}

bool FocusWatch::hasTheKeyboard() {
  const std::optional<Window> active = m_connection->active();
  return m_connection->within(m_connection->focus(), m_window) && (!active || *active == m_window);
}

std::string FocusWatch::describe() {
  const std::optional<Window> active = m_connection->active();
  return "the window is " + Hex(m_window) + "; the focus is on " + Hex(m_connection->focus()) + ", the active window " +
         (active ? Hex(*active) : std::string("(no window manager)"));
}

void LetTheFocusFollowThePointer() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
  // The focus is the server's state and outlasts this connection; closing the display sends the
  // queued request first.
  XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
  XCloseDisplay(display);
}

}  // namespace velmor::testing::x11
