// The screens of the desktop for the controller, from the toolkit's
// displays, and the conversion between the two ways of counting screen
// coordinates: the toolkit's (and X11's, and IBus's caret rectangles) from
// the top-left corner of the desktop downwards, the controller's from the
// bottom-left corner of the primary display upwards.
#pragma once

#include <optional>
#include <vector>

#include "ime/controller/Geometry.h"
#include "ime/controller/Screens.h"

namespace velmor::ime {

class WxScreens final : public Screens {
 public:
  // Every display in the toolkit's order; the frame is the display's whole
  // area, the visible frame its work area (without panels and docks).
  std::vector<Screen> screens() const override;
  // The primary display (the desktop keeps no keyboard focus per screen).
  std::optional<Screen> mainScreen() const override;

  // A rectangle given from the top-left corner downwards (x, y of its
  // top-left corner), in the controller's coordinates.
  static Rect FromTopDown(double x, double y, double width, double height);
  // The top-left corner of a rectangle whose top-left corner the controller
  // gives, counted from the top-left corner downwards.
  static Point TopLeftToTopDown(Point topLeft);
  static Point TopLeftFromTopDown(Point topDown);
};

}  // namespace velmor::ime
