// Helpers of the palette's window tests: a shown palette window, and the
// grid and list as a user works them.
#pragma once

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "apps/palette/window/MainFrame.h"
#include "testing/gui_test_support.h"

namespace velmor::palette::testing {

// The palette as the program shows it, once its first category is on
// screen (the first selection happens on the event loop).
inline MainFrame* ShowPalette() {
  auto* frame = new MainFrame("Velmor Character Palette");
  frame->SetPosition(wxPoint(20, 20));
  velmor::testing::ShowAndWait(frame);
  EXPECT_TRUE(velmor::testing::WaitFor([frame] { return !frame->grid()->GetCellValue(0, 0).empty(); }));
  EXPECT_TRUE(velmor::testing::WaitFor([frame] { return !frame->copyButton()->IsEnabled(); }));
  return frame;
}

inline void ClosePalette(MainFrame* frame) {
  delete frame;
  velmor::testing::RunEventLoopFor(20);
}

// Selects row `index` of the category list as a click on it would.
inline void SelectCategory(MainFrame* frame, long index) {
  frame->categoryList()->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  velmor::testing::RunEventLoopFor(20);
}

inline long SelectedCategory(MainFrame* frame) {
  return frame->categoryList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

inline std::vector<wxString> ListTitles(MainFrame* frame) {
  std::vector<wxString> titles;
  for (long i = 0; i < frame->categoryList()->GetItemCount(); ++i)
    titles.push_back(frame->categoryList()->GetItemText(i));
  return titles;
}

inline int FilledCells(wxGrid* grid) {
  int filled = 0;
  for (int row = 0; row < grid->GetNumberRows(); ++row)
    for (int col = 0; col < grid->GetNumberCols(); ++col) filled += !grid->GetCellValue(row, col).empty();
  return filled;
}

inline wxString StatusText(MainFrame* frame) { return frame->GetStatusBar()->GetStatusText(); }

// Moves the grid's cursor to the cell as the keyboard or a click does.
inline void SelectCell(MainFrame* frame, int row, int col) {
  frame->grid()->SetGridCursor(row, col);
  velmor::testing::RunEventLoopFor(20);
}

// The middle of a grid cell on the screen.
inline wxPoint CellOnScreen(wxGrid* grid, int row, int col) {
  grid->MakeCellVisible(row, col);
  const wxRect rect = grid->CellToRect(row, col);
  const wxPoint centre = grid->CalcScrolledPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
  return grid->GetGridWindow()->ClientToScreen(centre);
}

// A double-click with the mouse on a grid cell.
inline void DoubleClickCell(MainFrame* frame, int row, int col) {
  frame->Raise();
  velmor::testing::RunEventLoopFor(50);
  wxUIActionSimulator mouse;
  const wxPoint at = CellOnScreen(frame->grid(), row, col);
  mouse.MouseMove(at);
  velmor::testing::RunEventLoopFor(50);
  mouse.MouseDblClick();
  velmor::testing::RunEventLoopFor(150);
}

}  // namespace velmor::palette::testing
