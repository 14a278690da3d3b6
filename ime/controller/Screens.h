// The screens the candidate window and toasts are placed on, in screen
// coordinates (y upwards).
#pragma once

#include <optional>
#include <vector>

#include "ime/controller/Geometry.h"

namespace velmor::ime {

struct Screen {
  Rect frame;
  Rect visibleFrame;  // the frame less the panels and docks
  friend bool operator==(const Screen&, const Screen&) = default;
};

class Screens {
 public:
  virtual ~Screens() = default;
  // In the system's order of screens.
  virtual std::vector<Screen> screens() const = 0;
  // The screen with the keyboard focus, or none.
  virtual std::optional<Screen> mainScreen() const = 0;
};

// The first screen whose frame contains the point, else the main screen
// (which may be none).
std::optional<Screen> ScreenFromPoint(const Screens& screens, Point point);

}  // namespace velmor::ime
