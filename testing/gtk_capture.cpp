/*
 * Draws a widget into an in-memory cairo image and unpacks it to RGB bytes, reads a window's size
 * from both the X server and GDK, and notes a window's map event through a signal handler. Render
 * and SizesOf keep nothing between calls. MapWatch ties a handler to its own lifetime: its
 * constructor connects it, and its destructor disconnects it.
 */
#include "testing/gtk_capture.h"

#include <X11/Xlib.h>

// The handful of GTK 3 and cairo functions this needs, declared here (their
// development headers are not installed; the libraries are, under wx).
extern "C" {
struct _GtkWidget;
struct _cairo;
struct _cairo_surface;
void gtk_widget_draw(_GtkWidget* widget, _cairo* cr);
int gtk_widget_get_allocated_width(_GtkWidget* widget);
int gtk_widget_get_allocated_height(_GtkWidget* widget);
_cairo_surface* cairo_image_surface_create(int format, int width, int height);
_cairo* cairo_create(_cairo_surface* target);
void cairo_destroy(_cairo* cr);
void cairo_surface_flush(_cairo_surface* surface);
unsigned char* cairo_image_surface_get_data(_cairo_surface* surface);
int cairo_image_surface_get_stride(_cairo_surface* surface);
void cairo_surface_destroy(_cairo_surface* surface);
struct _GdkWindow;
struct _GdkDisplay;
_GdkWindow* gtk_widget_get_window(_GtkWidget* widget);
int gdk_window_get_width(_GdkWindow* window);
int gdk_window_get_height(_GdkWindow* window);
_GdkDisplay* gdk_window_get_display(_GdkWindow* window);
unsigned long gdk_x11_window_get_xid(_GdkWindow* window);
Display* gdk_x11_display_get_xdisplay(_GdkDisplay* display);
// The handler is passed as a plain void (*)() and called with the signal's own arguments, so the
// function behind the cast must have exactly the signature that signal expects.
unsigned long g_signal_connect_data(void* instance, const char* signal, void (*handler)(), void* data,
                                    void (*destroy)(void*, void*), int flags);
void g_signal_handler_disconnect(void* instance, unsigned long handler);
}

namespace velmor::testing::gtk {
namespace {
constexpr int kCairoFormatRgb24 = 1;  // CAIRO_FORMAT_RGB24: 32-bit native-endian xRGB
}

WidgetImage Render(void* handle) {
  auto* widget = static_cast<_GtkWidget*>(handle);
  WidgetImage image;
  image.width = gtk_widget_get_allocated_width(widget);
  image.height = gtk_widget_get_allocated_height(widget);
  // Returns a fresh image, so that width and height are zero too and not just the pixels missing.
  if (image.width <= 0 || image.height <= 0) return {};
  _cairo_surface* surface = cairo_image_surface_create(kCairoFormatRgb24, image.width, image.height);
  _cairo* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  // Drawing may still be pending inside cairo; it must be flushed before the memory is read
  // directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes and may include padding at the end of a row, so rows are found by it
  // and not by width * 4.
  const int stride = cairo_image_surface_get_stride(surface);
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      // Shifting the whole 32-bit word gives the same order on any endianness: 0x00112233 becomes
      // the bytes 0x11, 0x22, 0x33.
      image.rgb.push_back(static_cast<std::uint8_t>(row[x] >> 16));
      image.rgb.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      image.rgb.push_back(static_cast<std::uint8_t>(row[x]));
    }
  }
  // The pixel data belongs to the surface, so this has to come after the copying loop.
  cairo_surface_destroy(surface);
  return image;
}

ToplevelSizes SizesOf(void* toplevel) {
  _GdkWindow* window = gtk_widget_get_window(static_cast<_GtkWidget*>(toplevel));
  // A widget that is not realised has no GdkWindow; all four sizes are then zero.
  if (!window) return {};
  ToplevelSizes sizes;
  sizes.gdkWidth = gdk_window_get_width(window);
  sizes.gdkHeight = gdk_window_get_height(window);
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // A zero return means failure and leaves the server's size at 0x0. Notices that arrive during
  // this round trip are only queued, so GDK's size changes after the event loop has run, not
  // within this call.
  if (XGetGeometry(gdk_x11_display_get_xdisplay(gdk_window_get_display(window)), gdk_x11_window_get_xid(window), &root,
                   &x, &y, &width, &height, &border, &depth)) {
    sizes.serverWidth = static_cast<int>(width);
    sizes.serverHeight = static_cast<int>(height);
  }
  return sizes;
}

namespace {
// GTK's "map-event" handler: notes the map and lets the window's own
// handlers (wxGTK's) have it too.
int NoteMap(_GtkWidget*, void*, void* mapped) {
  *static_cast<bool*>(mapped) = true;
  // Zero tells GTK the event is not handled yet; anything else would stop the emission here.
  return 0;
}
}  // namespace

// GTK keeps the address of m_mapped, so the object must stay where it was built. With a null
// window nothing is connected and Mapped() stays false.
MapWatch::MapWatch(void* toplevel) : m_widget(toplevel) {
  if (m_widget)
    m_handler =
        g_signal_connect_data(m_widget, "map-event", reinterpret_cast<void (*)()>(&NoteMap), &m_mapped, nullptr, 0);
}

MapWatch::~MapWatch() {
  // GLib never gives out handler id 0, so it stands for "not connected". The widget must still
  // exist at this point.
  if (m_handler) g_signal_handler_disconnect(m_widget, m_handler);
}

}  // namespace velmor::testing::gtk
