#include "apps/palette/model/Layout.h"

#include <algorithm>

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
  PreviewFit fit;
  fit.points = std::max(1, plan.firstPoints);
  fit.extent = measure(fit.points);
  while ((fit.extent.width > plan.limit || fit.extent.height > plan.limit) && fit.points > 1) {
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
