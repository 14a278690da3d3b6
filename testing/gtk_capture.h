// A window's own pixels, drawn by GTK into an image rather than read from
// the screen, so that windows of other tests running on the same X server
// cannot cover them; and the size of a top-level window as the X server and
// GTK know it.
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

}  // namespace velmor::testing::gtk
