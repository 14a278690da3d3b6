/*
 * Copies a rectangle of the X root window into a wxImage pixel by pixel and saves it as a PNG,
 * with its own display connection for each call. The masks of the fetched image tell which bits of
 * a pixel hold red, green and blue.
 */
#include "apps/manager/fonts/tests/screen_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/image.h>

#include <filesystem>

#include "testing/test_support.h"

namespace font_test {

namespace {

// The position of a colour mask's lowest bit and its width in bits.
int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

unsigned char Channel(unsigned long pixel, unsigned long mask) {
  // Scales a channel of any width to 0..255: with mask 0xF800 the maximum is 31, so 31 gives 255
  // and 16 gives 131. An empty mask gives 0 instead of a division by zero.
  const unsigned long value = (pixel & mask) >> Shift(mask);
  const unsigned long max = mask >> Shift(mask);
  return static_cast<unsigned char>(max ? value * 255 / max : 0);
}

}  // namespace

bool SaveScreenRect(const wxRect& rect, const std::string& name) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                            static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  if (!image) {
    XCloseDisplay(display);
    return false;
  }
  wxImage picture(rect.width, rect.height);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.SetRGB(x, y, Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                     Channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  const std::filesystem::path folder = velmor::testing::BinaryDir() / "screenshots";
  std::filesystem::create_directories(folder);
  // SaveFile needs a registered PNG handler; AddHandler takes ownership of the new one.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  return picture.SaveFile(wxString::FromUTF8((folder / (name + ".png")).string()), wxBITMAP_TYPE_PNG);
}

}  // namespace font_test
