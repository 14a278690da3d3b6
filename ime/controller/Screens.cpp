/*
 * Picks the screen for a point, the earliest in the system's order where frames overlap.
 */
#include "ime/controller/Screens.h"

namespace velmor::ime {

std::optional<Screen> ScreenFromPoint(const Screens& screens, Point point) {
  for (const Screen& screen : screens.screens())
    if (screen.frame.contains(point)) return screen;
  return screens.mainScreen();
}

}  // namespace velmor::ime
