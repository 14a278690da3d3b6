// A window's own pixels, drawn by GTK into an image rather than read from
// the screen, so that windows of other tests running on the same X server
// cannot cover them.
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

}  // namespace velmor::testing::gtk
