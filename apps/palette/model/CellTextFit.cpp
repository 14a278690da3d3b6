#include "apps/palette/model/CellTextFit.h"

#include <algorithm>
#include <cmath>

namespace velmor::palette {

namespace {

// The ink's box in pixels at one size, relative to where the text is drawn.
struct InkBox {
  TextExtent extent;
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

}  // namespace

int CellTextMargin(int side) { return std::max(2, side / 20); }

CellTextPlacement PlaceCellText(const TextInk& ink, int points, const std::function<TextExtent(int points)>& extentAt,
                                int width, int height, int margin) {
  CellTextPlacement placement;
  placement.points = std::max(1, points);
  if (ink.empty()) {
    const TextExtent extent = extentAt(placement.points);
    placement.x = (width - extent.width) / 2;
    placement.y = (height - extent.height) / 2;
    return placement;
  }

  const double room = std::max(1, width - 2 * margin);
  const double headroom = std::max(1, height - 2 * margin);
  const auto boxAt = [&](int size) {
    InkBox box;
    box.extent = extentAt(size);
    box.left = ink.left * box.extent.width;
    box.right = ink.right * box.extent.width;
    box.top = ink.top * box.extent.height;
    box.bottom = ink.bottom * box.extent.height;
    return box;
  };
  const auto fits = [&](const InkBox& box) { return box.width() <= room && box.height() <= headroom; };

  InkBox box = boxAt(placement.points);
  if (!fits(box)) {
    // Start one measurement away from the answer (the extent grows about in
    // proportion to the size), then step to the largest size that fits.
    const int first = placement.points;
    const double share = std::min(room / box.width(), headroom / box.height());
    placement.points = std::clamp(static_cast<int>(std::floor(first * share)), 1, std::max(1, first - 1));
    box = boxAt(placement.points);
    while (!fits(box) && placement.points > 1) box = boxAt(--placement.points);
    while (fits(box) && placement.points + 1 < first) {
      const InkBox larger = boxAt(placement.points + 1);
      if (!fits(larger)) break;
      ++placement.points;
      box = larger;
    }
  }

  placement.x = static_cast<int>(std::lround((width - box.width()) / 2 - box.left));
  // Moved in whole pixels, rounded towards the inside.
  double y = std::round((height - box.extent.height) / 2.0);
  if (y + box.bottom > height - margin) y = std::floor(height - margin - box.bottom);
  if (y + box.top < margin) y = std::ceil(margin - box.top);
  placement.y = static_cast<int>(y);
  return placement;
}

}  // namespace velmor::palette
