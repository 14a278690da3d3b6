#include "apps/palette/window/FittingCellRenderer.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>

namespace velmor::palette {

namespace {

// The size the ink is measured at: large enough that a pixel is a small
// share of a glyph.
constexpr int kMeasuringPoints = 48;
// A pixel with a channel below this is ink (black text on white, or a
// coloured glyph); fainter edge pixels are left to the margin.
constexpr unsigned char kInkLevel = 224;
// Sizes the user has long left behind are forgotten past this many extents.
constexpr std::size_t kMostExtents = 20000;

// What tells two fonts of the grid apart, their size aside.
wxString FaceKey(const wxFont& font) {
  return wxString::Format("%s|%d|%d", font.GetFaceName(), static_cast<int>(font.GetWeight()),
                          static_cast<int>(font.GetStyle()));
}

// Draws the text black on white with room all around and finds its ink.
TextInk MeasureInk(const wxString& text, const wxFont& font) {
  wxFont measuring(font);
  measuring.SetPointSize(kMeasuringPoints);
  wxBitmap probe(1, 1, 24);
  wxMemoryDC dc(probe);
  dc.SetFont(measuring);
  wxCoord width = 0, height = 0;
  dc.GetTextExtent(text, &width, &height);
  dc.SelectObject(wxNullBitmap);
  if (width <= 0 || height <= 0) return {};

  const int pad = height;
  wxBitmap canvas(width + 2 * pad, height + 2 * pad, 24);
  dc.SelectObject(canvas);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetFont(measuring);
  dc.SetTextForeground(*wxBLACK);
  dc.DrawText(text, pad, pad);
  dc.SelectObject(wxNullBitmap);

  const wxImage image = canvas.ConvertToImage();
  const unsigned char* rgb = image.GetData();
  int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x, rgb += 3) {
      if (std::min({rgb[0], rgb[1], rgb[2]}) >= kInkLevel) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  TextInk ink;
  if (right < 0) return ink;  // no ink: a blank
  ink.left = static_cast<double>(left - pad) / width;
  ink.right = static_cast<double>(right + 1 - pad) / width;
  ink.top = static_cast<double>(top - pad) / height;
  ink.bottom = static_cast<double>(bottom + 1 - pad) / height;
  return ink;
}

}  // namespace

const TextInk& FittingCellRenderer::InkOf(const wxString& text, const wxFont& font) {
  const wxString key = FaceKey(font) + '\n' + text;
  auto found = m_inks.find(key);
  if (found == m_inks.end()) found = m_inks.emplace(key, MeasureInk(text, font)).first;
  return found->second;
}

TextExtent FittingCellRenderer::ExtentOf(wxDC& dc, const wxString& text, const wxFont& font, int points) {
  const wxString key = wxString::Format("%s|%d\n", FaceKey(font), points) + text;
  auto found = m_extents.find(key);
  if (found != m_extents.end()) return found->second;
  if (m_extents.size() >= kMostExtents) m_extents.clear();
  wxCoord width = 0, height = 0, descent = 0;
  dc.GetTextExtent(text, &width, &height, &descent, nullptr, &FontAt(font, points));
  return m_extents.emplace(key, TextExtent{width, height, descent}).first->second;
}

CellTextPlacement FittingCellRenderer::Place(wxDC& dc, const wxString& text, const wxFont& font, const wxSize& size) {
  return PlaceCellText(
      InkOf(text, font), font.GetPointSize(), [&](int points) { return ExtentOf(dc, text, font, points); }, size.x,
      size.y, CellTextMargin(std::min(size.x, size.y)));
}

const wxFont& FittingCellRenderer::FontAt(const wxFont& font, int points) {
  auto found = m_fonts.find({FaceKey(font), points});
  if (found == m_fonts.end()) {
    wxFont sized(font);
    sized.SetPointSize(points);
    found = m_fonts.emplace(std::make_pair(FaceKey(font), points), sized).first;
  }
  return found->second;
}

void FittingCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                               bool isSelected) {
  // The background, as every cell renderer draws it.
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
  const wxString text = grid.GetCellValue(row, col);
  if (text.empty()) return;
  SetTextColoursAndFont(grid, attr, dc, isSelected);

  wxRect area = rect;
  area.Deflate(1);
  const wxFont font = attr.GetFont();
  const CellTextPlacement placement = Place(dc, text, font, area.GetSize());
  dc.SetFont(FontAt(font, placement.points));
  wxDCClipper clip(dc, rect);
  dc.DrawText(text, area.x + placement.x, area.y + placement.y);
}

}  // namespace velmor::palette
