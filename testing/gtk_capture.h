// A window's own pixels, drawn by GTK into an image rather than read from
// the screen, so that windows of other tests running on the same X server
// cannot cover them; the size of a top-level window as the X server and
// GTK know it; and whether the X server's notice of its mapping has come.
#pragma once

#include <cstdint>
#include <vector>

namespace velmor::testing::gtk {

struct WidgetImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row
};

// Draws the realised GtkWidget `widget` (a wxWindow's GetHandle()) and its
// children as GTK would on screen. An empty image when it has no size.
WidgetImage Render(void* widget);

// The size of a realised top-level window (a wxTopLevelWindow's
// GetHandle()) as the X server holds it now (a round trip on GTK's own
// connection, so that every notice the server sent before is queued for
// GTK) and as GTK last heard of it.
struct ToplevelSizes {
  int serverWidth = 0, serverHeight = 0;
  int gdkWidth = 0, gdkHeight = 0;
};
ToplevelSizes SizesOf(void* toplevel);

// Watches a top-level window (a wxTopLevelWindow's GetHandle()) for GTK's
// "map-event", which comes when the X server's notice that the window is on
// screen reaches GTK. wxGTK takes that notice as the window being shown,
// even when the window was hidden since: a test that hides a window before
// its notice has come finds it shown again.
class MapWatch {
 public:
  explicit MapWatch(void* toplevel);
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;
  bool Mapped() const { return m_mapped; }

 private:
  void* m_widget;
  unsigned long m_handler = 0;
  bool m_mapped = false;
};

}  // namespace velmor::testing::gtk
