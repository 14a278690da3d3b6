#include "testing/gtk_capture.h"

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
  if (image.width <= 0 || image.height <= 0) return {};
  _cairo_surface* surface = cairo_image_surface_create(kCairoFormatRgb24, image.width, image.height);
  _cairo* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      image.rgb.push_back(static_cast<std::uint8_t>(row[x] >> 16));
      image.rgb.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      image.rgb.push_back(static_cast<std::uint8_t>(row[x]));
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace velmor::testing::gtk
