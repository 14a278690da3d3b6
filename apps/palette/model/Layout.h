// The arithmetic of the palette's sizes: the grid's cells from its width,
// and the preview's font and guide lines from its size.
#pragma once

#include <functional>

namespace velmor::palette {

// The cells of a grid whose client area is `clientWidth` pixels wide with
// `columns` columns: square cells of side clientWidth / columns (integer
// division), and the cell font scaled from 20 points at `baseCellSide`
// (so half the side for a base of 40). Meaningless for no columns.
struct GridCellSize {
  int side = 0;
  double fontPoints = 0;
};
GridCellSize GridCellSizeFor(int clientWidth, int columns, int baseCellSide);

// The extent of a text as the drawing context measures it.
struct TextExtent {
  int width = 0;
  int height = 0;
  int descent = 0;
};

// Where the preview starts: the shorter side of the window, the first point
// size tried (half of it) and the largest extent the text may have (0.8 of
// the side). A window with a side under 2 pixels shows no text.
struct PreviewPlan {
  int side = 0;
  int firstPoints = 0;
  double limit = 0;
  bool showsText() const { return side >= 2; }
};
PreviewPlan PlanPreview(int width, int height);

// The point size the preview draws at: the first size when the text fits
// in the limit there, else the largest smaller size whose text is no wider
// and no higher than the limit (the size a walk down one point at a time
// reaches), never below 1 point (where the text is drawn whatever its
// size). The sizes measured after the first start from the one the first
// extent suggests, so only a few sizes are measured.
struct PreviewFit {
  int points = 0;
  TextExtent extent;
};
PreviewFit FitPreviewText(const PreviewPlan& plan, const std::function<TextExtent(int points)>& measure);

// The preview's dotted guide lines for the text drawn with its top-left
// corner at (x, y): horizontal lines at the top, the baseline, the bottom
// (descent) and an inner line 0.7 of the ascent above the baseline;
// vertical lines at the left and right edges.
struct GuideLines {
  int top = 0, baseline = 0, bottom = 0, inner = 0;
  int left = 0, right = 0;
};
GuideLines GuidesFor(int x, int y, const TextExtent& extent);

}  // namespace velmor::palette
