#include "apps/palette/model/Layout.h"

#include <algorithm>

namespace velmor::palette {

GridCellSize GridCellSizeFor(int clientWidth, int columns, int baseCellSide) {
  GridCellSize size;
  if (columns <= 0 || baseCellSide <= 0) return size;
  size.side = clientWidth / columns;
  size.fontPoints = static_cast<double>(size.side) / baseCellSide * 20;
  return size;
}

PreviewPlan PlanPreview(int width, int height) {
  PreviewPlan plan;
  plan.side = std::max(0, std::min(width, height));
  plan.firstPoints = plan.side / 2;
  plan.limit = 0.8 * plan.side;
  return plan;
}

PreviewFit FitPreviewText(const PreviewPlan& plan, const std::function<TextExtent(int points)>& measure) {
  const auto fits = [&plan](const TextExtent& extent) {
    return extent.width <= plan.limit && extent.height <= plan.limit;
  };
  PreviewFit fit;
  fit.points = std::max(1, plan.firstPoints);
  fit.extent = measure(fit.points);
  if (fits(fit.extent) || fit.points == 1) return fit;

  // A text's extent grows in proportion to its size: start one measurement
  // away from the answer instead of trying every size below the first (each
  // new size makes the font anew, which at a large preview costs seconds),
  // then step one point at a time to the largest size that fits.
  const int first = fit.points;
  const double larger = std::max(fit.extent.width, fit.extent.height);
  fit.points = std::clamp(static_cast<int>(first * plan.limit / larger), 1, first - 1);
  fit.extent = measure(fit.points);
  if (fits(fit.extent)) {
    while (fit.points + 1 < first) {
      const TextExtent next = measure(fit.points + 1);
      if (!fits(next)) break;
      ++fit.points;
      fit.extent = next;
    }
    return fit;
  }
  while (!fits(fit.extent) && fit.points > 1) {
    --fit.points;
    fit.extent = measure(fit.points);
  }
  return fit;
}

GuideLines GuidesFor(int x, int y, const TextExtent& extent) {
  GuideLines lines;
  lines.top = y;
  lines.baseline = y + extent.height - extent.descent;
  lines.bottom = y + extent.height;
  lines.inner = lines.baseline - static_cast<int>(0.7 * (extent.height - extent.descent));
  lines.left = x;
  lines.right = x + extent.width;
  return lines;
}

}  // namespace velmor::palette
