// Where the grid draws a cell's text, and at what size: the cell font when
// the text's ink fits inside the cell, else a font shrunk just enough that
// it does. A glyph may reach beyond its advance and line height (a vowel
// sign drawn on a dotted circle, stacked marks), so the fit is decided by
// the ink, not by the text's extent.
#pragma once

#include <functional>

#include "apps/palette/model/Layout.h"

namespace velmor::palette {

// The ink of a text as shares of its extent (the advance across, the line
// box down), relative to the top-left corner where the text is drawn: `left`
// is negative for ink left of that corner, `right` above 1 for ink beyond
// the advance. Measured once at one size; the shares hold at every size,
// also where the extent does not grow in proportion to the size (the boxes
// drawn for characters no font has).
struct TextInk {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// The pixels kept free between the ink and the edges of a cell's text area
// `side` pixels wide: 2, or a twentieth of the side in larger cells.
int CellTextMargin(int side);

// A text drawn in an area of `width` x `height` pixels keeping `margin`
// pixels free on every side: the point size (`points` when the ink fits
// there, else the largest smaller size where it does, at least 1) and the
// top-left corner to draw at, relative to the area's corner. The ink is
// centred across; down, the line box is centred and then moved just enough
// to keep the ink inside. `extentAt` gives the text's extent at a size.
struct CellTextPlacement {
  int points = 0;
  int x = 0, y = 0;
};
CellTextPlacement PlaceCellText(const TextInk& ink, int points, const std::function<TextExtent(int points)>& extentAt,
                                int width, int height, int margin);

}  // namespace velmor::palette
