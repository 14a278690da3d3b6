// The grid's cell drawing: each cell's text centred in the cell font, unless
// its ink does not fit inside the cell (a vowel sign on its dotted circle, a
// wide Grantha letter, stacked marks), which is then drawn with a font
// shrunk just enough to fit. The ink of each text is measured once per face
// (drawn off screen) as shares of the text's extent; the extents are kept
// per size, so a paint at a size seen before measures nothing.
#pragma once

#include <wx/font.h>
#include <wx/grid.h>

#include <map>
#include <unordered_map>
#include <utility>

#include "apps/palette/model/CellTextFit.h"

namespace velmor::palette {

class FittingCellRenderer : public wxGridCellStringRenderer {
 public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override { return new FittingCellRenderer; }

  // The size and place `text` is drawn at on `dc` with `font` in a text
  // area of `size` (the cell less one pixel on every side), keeping the
  // margin CellTextMargin gives for the area's shorter side.
  CellTextPlacement Place(wxDC& dc, const wxString& text, const wxFont& font, const wxSize& size);
  // The ink of `text` in the face, style and weight of `font`.
  const TextInk& InkOf(const wxString& text, const wxFont& font);
  // The extent of `text` on `dc` in `font` at `points`.
  TextExtent ExtentOf(wxDC& dc, const wxString& text, const wxFont& font, int points);

 private:
  const wxFont& FontAt(const wxFont& font, int points);

  std::unordered_map<wxString, TextInk, wxStringHash, wxStringEqual> m_inks;        // by face and text
  std::unordered_map<wxString, TextExtent, wxStringHash, wxStringEqual> m_extents;  // by face, size and text
  std::map<std::pair<wxString, int>, wxFont> m_fonts;                               // by face and size
};

}  // namespace velmor::palette
