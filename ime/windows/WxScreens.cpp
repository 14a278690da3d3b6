/*
 * Converts the toolkit's display rectangles into the controller's upward-counting coordinates by
 * subtracting from the primary display's bottom edge. That edge is looked up again at each
 * conversion, so no cached value goes stale when displays change.
 */
#include "ime/windows/WxScreens.h"

#include <wx/display.h>

namespace velmor::ime {
namespace {

// The primary display's bottom edge, counted downwards: the line where the
// controller's y is 0.
double PrimaryBottom() {
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxDisplay display(i);
    if (display.IsPrimary()) {
      const wxRect area = display.GetGeometry();
      return area.y + area.height;
    }
  }
  // With no display marked primary, the first one serves, the same choice mainScreen() makes, so
  // the main screen's frame still starts at y 0.
  const wxRect area = wxDisplay().GetGeometry();
  return area.y + area.height;
}

Rect FromToolkit(const wxRect& rect) { return WxScreens::FromTopDown(rect.x, rect.y, rect.width, rect.height); }

Screen ScreenOf(const wxDisplay& display) {
  return {FromToolkit(display.GetGeometry()), FromToolkit(display.GetClientArea())};
}

}  // namespace

Rect WxScreens::FromTopDown(double x, double y, double width, double height) {
  // The origin becomes the bottom-left corner, hence the height: with the edge at 1080, y 100 and
  // height 200 give 780.
  return {{x, PrimaryBottom() - (y + height)}, {width, height}};
}

Point WxScreens::TopLeftToTopDown(Point topLeft) { return {topLeft.x, PrimaryBottom() - topLeft.y}; }

Point WxScreens::TopLeftFromTopDown(Point topDown) { return {topDown.x, PrimaryBottom() - topDown.y}; }

std::vector<Screen> WxScreens::screens() const {
  std::vector<Screen> result;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) result.push_back(ScreenOf(wxDisplay(i)));
  return result;
}

std::optional<Screen> WxScreens::mainScreen() const {
  if (wxDisplay::GetCount() == 0) return std::nullopt;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxDisplay display(i);
    if (display.IsPrimary()) return ScreenOf(display);
  }
  // The count check above makes index 0 valid here.
  return ScreenOf(wxDisplay(0u));
}

}  // namespace velmor::ime
