// The grid's cells as a person sees them: in every category and at a small
// and a large window, each character is drawn whole inside its cell, with
// nothing cut off at the cell's edges; a character that fits is drawn in
// the cell font, one that does not in a font shrunk just enough.
#include <wx/dcclient.h>

#include <string>
#include <vector>

#include "apps/palette/tests/palette_test_support.h"
#include "apps/palette/window/FittingCellRenderer.h"
#include "testing/gtk_capture.h"

namespace velmor::palette {

namespace {

using namespace velmor::palette::testing;
using velmor::testing::RunEventLoopFor;
using velmor::testing::gtk::WidgetImage;

class PaletteGrid : public ::testing::Test {
 protected:
  void TearDown() override {
    if (m_frame) ClosePalette(m_frame);
  }
  MainFrame* m_frame = nullptr;
};

// A pixel clearly darker than the white of a cell.
bool IsInk(const WidgetImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
  return std::min({image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]}) < 160;
}

// The cells on screen whose text reaches the edge of the cell's text area
// (the cell less one pixel on each side), where a glyph too large for the
// cell is cut off. The cell under the grid's cursor, framed by it, is left
// out.
std::vector<std::string> CutCells(wxGrid* grid) {
  grid->ForceRefresh();
  grid->Update();
  RunEventLoopFor(50);
  const WidgetImage image = velmor::testing::gtk::Render(grid->GetGridWindow()->GetHandle());
  std::vector<std::string> cut;
  for (int row = 0; row < grid->GetNumberRows(); ++row) {
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
      const wxString value = grid->GetCellValue(row, col);
      if (value.empty() || (row == grid->GetGridCursorRow() && col == grid->GetGridCursorCol())) continue;
      wxRect cell = grid->CellToRect(row, col);
      cell.SetPosition(grid->CalcScrolledPosition(cell.GetPosition()));
      if (!wxRect(0, 0, image.width, image.height).Contains(cell)) continue;  // not wholly on screen
      const wxRect area = cell.Deflate(1);
      bool touches = false;
      for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
        touches |= IsInk(image, x, area.GetTop()) || IsInk(image, x, area.GetBottom());
      for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        touches |= IsInk(image, area.GetLeft(), y) || IsInk(image, area.GetRight(), y);
      if (touches)
        cut.push_back(
            wxString::Format("U+%04X at %d,%d", static_cast<unsigned>(value[0].GetValue()), row, col).utf8_string());
    }
  }
  return cut;
}

TEST_F(PaletteGrid, EveryCharacterIsDrawnWholeInsideItsCell) {
  m_frame = ShowPalette();
  wxGrid* grid = m_frame->grid();
  for (const wxSize client : {wxSize(620, 480), wxSize(1000, 760)}) {
    m_frame->SetClientSize(client);
    RunEventLoopFor(200);
    for (long category = 0; category < 5; ++category) {
      SCOPED_TRACE(category);
      SelectCategory(m_frame, category);
      grid->SetGridCursor(0, 0);
      grid->MakeCellVisible(0, 0);
      RunEventLoopFor(100);
      EXPECT_EQ(CutCells(grid), std::vector<std::string>{}) << "cell side " << grid->GetColSize(0);
      if (client.x == 1000) velmor::testing::SaveScreenshot(m_frame, "PaletteGrid.Category" + std::to_string(category));
      // The rows further down, where the grid has more than it shows.
      grid->MakeCellVisible(grid->GetNumberRows() - 1, 0);
      RunEventLoopFor(100);
      EXPECT_EQ(CutCells(grid), std::vector<std::string>{}) << "cell side " << grid->GetColSize(0);
    }
  }
}

TEST_F(PaletteGrid, OnlyWhatDoesNotFitIsDrawnSmaller) {
  m_frame = ShowPalette();
  wxGrid* grid = m_frame->grid();
  const wxFont font = grid->GetDefaultCellFont();
  const wxSize area(grid->GetColSize(0) - 2, grid->GetRowSize(0) - 2);
  const int margin = CellTextMargin(area.x);
  wxClientDC dc(grid->GetGridWindow());
  FittingCellRenderer renderer;
  // The ink's box at a size, as the renderer sees it.
  const auto fitsAt = [&](const wxString& text, int points) {
    const TextInk& ink = renderer.InkOf(text, font);
    const TextExtent extent = renderer.ExtentOf(dc, text, font, points);
    return (ink.right - ink.left) * extent.width <= area.x - 2 * margin &&
           (ink.bottom - ink.top) * extent.height <= area.y - 2 * margin;
  };
  struct Case {
    const wchar_t* text;
    bool fits;
  };
  // Digits and a vowel sign that fits; vowel signs drawn on their dotted
  // circle beside a wide glyph.
  for (const Case c : {Case{L"\u0BE6", true}, Case{L"\u0BE7", true}, Case{L"\u0BBF", true}, Case{L"\u0BCA", false},
                       Case{L"\u0BCC", false}, Case{L"\u0BC8", false}}) {
    SCOPED_TRACE(wxString(c.text).utf8_string());
    const CellTextPlacement placed = renderer.Place(dc, c.text, font, area);
    EXPECT_EQ(fitsAt(c.text, font.GetPointSize()), c.fits);
    if (c.fits) {
      EXPECT_EQ(placed.points, font.GetPointSize());
    } else {
      // Just enough: one point more would no longer fit.
      EXPECT_LT(placed.points, font.GetPointSize());
      EXPECT_TRUE(fitsAt(c.text, placed.points));
      EXPECT_FALSE(fitsAt(c.text, placed.points + 1));
    }
  }
}

}  // namespace

}  // namespace velmor::palette
