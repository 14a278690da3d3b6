/*
 * Runs the palette window, where events carry characters from the category list to the grid and on
 * to the compose field and clipboard. Selecting a list row fills the grid, selecting a cell
 * updates the status bar and preview, and double-clicking one appends its text to the compose
 * field. A row in the list has the same index as its entry in m_categories, so the list must be
 * rebuilt whenever that vector changes. The constructor loads the categories before it creates the
 * controls, and handlers that can run earlier check for null controls.
 */
#include "apps/palette/window/MainFrame.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <exception>

#include "apps/palette/model/CategoryLoader.h"
#include "apps/palette/model/GridCells.h"
#include "apps/palette/model/Layout.h"
#include "apps/palette/window/CharacterDisplay.h"
#include "apps/palette/window/FittingCellRenderer.h"
#include "shared/dialogs/ToastNotification.h"
#include "shared/text/PathHelpers.h"

namespace velmor::palette {

namespace {

const char kPaletteTitle[] = "Velmor Character Palette";
const char kCellFace[] = "Zemqa Brelquine";

}  // namespace

MainFrame::MainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(800, 600), wxDEFAULT_FRAME_STYLE & ~wxMAXIMIZE_BOX) {
  m_nameLookup = std::make_unique<UnicodeNameLookup>();
  try {
    m_nameLookup->initialize(text::GetResourcePath("unicode_names.dat.z"));
  } catch (const std::exception& error) {
    // Without its names the palette still shows and composes characters.
    wxLogError("%s; every character name reads Unknown", error.what());
  }

  CreateStatusBar(1);
  SetStatusText(kPaletteTitle);
  CreateMenuBar();

  // The built-in categories come first because this assignment replaces the whole vector, while
  // LoadCategories appends the user's own after them.
  m_categories = CategoryLoader::GetDefaultCategories();
  LoadCategories();
  UpdateCategoryList();

  Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
  // This can raise a size event before the controls exist; OnSize then finds null pointers and
  // skips the grid work.
  SetClientSize(800, 600);
  CreateControls();
}

MainFrame::~MainFrame() = default;

void MainFrame::CreateMenuBar() {
  auto* file = new wxMenu;
  file->Append(ID_AddCustomCharacters, "Add Custom Characters");
  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  SetMenuBar(bar);
  Bind(wxEVT_MENU, &MainFrame::OnAddCustomCharacters, this, ID_AddCustomCharacters);
}

void MainFrame::CreateControls() {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  auto* mainSizer = new wxBoxSizer(wxHORIZONTAL);
  auto* leftPanel = new wxPanel(this);
  m_gridPanel = new wxPanel(this);
  mainSizer->Add(leftPanel, 0, wxEXPAND | wxALL, 5);
  mainSizer->Add(m_gridPanel, 1, wxEXPAND | wxALL, 5);

  auto* leftSizer = new wxBoxSizer(wxVERTICAL);
  auto* label = new wxStaticText(leftPanel, wxID_ANY, " Categories");
  label->SetFont(label->GetFont().Bold());
  leftSizer->Add(label, 0, wxTOP | wxBOTTOM, 10);
  m_categoryList = new wxListCtrl(leftPanel, wxID_ANY, wxDefaultPosition, wxSize(180, -1),
                                  wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
  m_categoryList->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 180);
  UpdateCategoryList();
  leftSizer->Add(m_categoryList, 1, wxEXPAND | wxBOTTOM, 10);
  m_characterDisplay = new CharacterDisplay(leftPanel, wxID_ANY);
  m_characterDisplay->SetMinSize(wxSize(180, 180));
  leftSizer->Add(m_characterDisplay, 0, wxEXPAND | wxALL, 5);
  leftPanel->SetSizer(leftSizer);

  auto* composeRow = new wxBoxSizer(wxHORIZONTAL);
  m_composeText = new wxTextCtrl(m_gridPanel, ID_ComposeText, wxEmptyString);
  composeRow->Add(m_composeText, 1, wxEXPAND | wxRIGHT, 5);
  m_deleteButton =
      new wxBitmapButton(m_gridPanel, ID_Delete, wxArtProvider::GetBitmapBundle(wxART_CROSS_MARK, wxART_BUTTON));
  m_deleteButton->SetToolTip("Delete");
  composeRow->Add(m_deleteButton, 0, wxALIGN_CENTER_VERTICAL);
  composeRow->AddSpacer(10);
  m_copyButton = new wxBitmapButton(m_gridPanel, ID_Copy, wxArtProvider::GetBitmapBundle(wxART_COPY, wxART_BUTTON));
  m_copyButton->SetToolTip("Copy");
  composeRow->Add(m_copyButton, 0, wxALIGN_CENTER_VERTICAL);

  m_cellSize = 40;
  m_columns = 10;
  m_rows = 10;
  m_grid = new wxGrid(m_gridPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
  m_grid->CreateGrid(m_rows, m_columns, wxGrid::wxGridSelectCells);
  m_grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  m_grid->SetRowLabelSize(0);
  m_grid->SetColLabelSize(0);
  // Cells are a source to pick from: the user can neither type in them nor drag their sizes, which
  // ResizeGrid sets.
  m_grid->EnableEditing(false);
  m_grid->DisableDragColSize();
  m_grid->DisableDragRowSize();
  m_grid->DisableDragGridSize();
  SetCellFont(20);
  // Characters too large for their cell are drawn smaller instead of cut off.
  m_grid->SetDefaultRenderer(new FittingCellRenderer);
  // Passing true resizes the existing columns and rows as well, not just those added later.
  m_grid->SetDefaultColSize(m_cellSize, true);
  m_grid->SetDefaultRowSize(m_cellSize, true);

  auto* gridSizer = new wxBoxSizer(wxVERTICAL);
  gridSizer->Add(composeRow, 0, wxEXPAND | wxALL, 5);
  gridSizer->Add(m_grid, 1, wxEXPAND | wxALL, 5);
  m_gridPanel->SetSizer(gridSizer);

  // The handlers sit on the frame although the events start in child controls: command events
  // travel up through the parent windows.
  Bind(wxEVT_LIST_ITEM_SELECTED, &MainFrame::OnListItemSelected, this);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, &MainFrame::OnEditCategory, this);
  Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &MainFrame::OnGridCellDClick, this);
  Bind(wxEVT_GRID_SELECT_CELL, &MainFrame::OnGridCellSelect, this);
  Bind(wxEVT_TEXT, &MainFrame::OnTextChanged, this, ID_ComposeText);
  Bind(wxEVT_BUTTON, &MainFrame::OnCopyButtonClick, this, ID_Copy);
  Bind(wxEVT_BUTTON, &MainFrame::OnDeleteButtonClick, this, ID_Delete);

  // Once the event loop runs: the first category, and nothing to copy yet.
  CallAfter([this] {
    // Selecting the row raises the list's selection event, so OnListItemSelected fills and sizes
    // the grid without a direct call here.
    if (m_categoryList->GetItemCount() > 0)
      m_categoryList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_copyButton->Disable();
    m_deleteButton->Disable();
  });

  SetSizerAndFit(mainSizer);
}

void MainFrame::SetCellFont(int points) {
  m_grid->SetDefaultCellFont(
      wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, kCellFace));
}

void MainFrame::UpdateCategoryList() {
  // The constructor calls this once before the list control is created.
  if (!m_categoryList) return;
  m_categoryList->DeleteAllItems();
  for (std::size_t i = 0; i < m_categories.size(); ++i)
    m_categoryList->InsertItem(static_cast<long>(i), m_categories[i].title.ToWxString());
}

// Reshapes the grid to the rows the category needs, wipes it, then writes the cells row by row.
// The number of columns stays as it is.
void MainFrame::UpdateGrid(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_categories.size()) return;
  const auto cells = SplitIntoCells(m_categories[static_cast<std::size_t>(index)].characters);
  const int columns = m_grid->GetNumberCols();
  const int needed = RowsNeeded(cells.size(), columns);
  const int rows = m_grid->GetNumberRows();
  // Raised before rows are added or removed, so that OnGridCellSelect keeps the remembered
  // position, status text and preview unchanged during the reshaping.
  m_reshapingGrid = true;
  if (rows < needed) {
    m_grid->AppendRows(needed - rows);
  } else if (rows > needed) {
    m_grid->DeleteRows(needed, rows - needed);
  }
  m_grid->ForceRefresh();
  m_grid->ClearSelection();
  // Rows are reused between categories; without this, a shorter category would show the previous
  // one's characters after its last cell.
  m_grid->ClearGrid();
  m_reshapingGrid = false;
  const std::size_t capacity = static_cast<std::size_t>(needed) * static_cast<std::size_t>(columns);
  // The capacity bound keeps writes inside the rows asked for. With 10 columns, cell 22 goes to
  // row 2, column 2, both counted from 0.
  for (std::size_t i = 0; i < cells.size() && i < capacity; ++i) {
    const int row = static_cast<int>(i) / columns;
    const int col = static_cast<int>(i) % columns;
    m_grid->SetCellValue(row, col, cells[i].ToWxString());
  }
}

void MainFrame::ResizeGrid() {
  wxLogDebug("The size of the grid is %d x %d. The first col size is %d\n", m_grid->GetSize().x, m_grid->GetSize().y,
             m_grid->GetNumberCols() > 0 ? m_grid->GetColSize(0) : 0);
  // The layout must run first, or the width read next would be the one from before the window
  // changed size.
  Layout();
  const int clientWidth = m_grid->GetClientSize().x;
  if (m_grid->GetNumberCols() > 0) {
    const GridCellSize cell = GridCellSizeFor(clientWidth, m_grid->GetNumberCols(), m_cellSize);
    // The batch holds back repainting until columns, rows and font have all changed, so no
    // half-sized grid is shown.
    m_grid->BeginBatch();
    m_grid->SetDefaultColSize(cell.side, true);
    m_grid->SetDefaultRowSize(cell.side, true);
    // A font size of zero or less leaves the present cell font in place.
    if (cell.fontPoints > 0) SetCellFont(static_cast<int>(cell.fontPoints));
    m_grid->EndBatch();
  }
  // The grid keeps the room the layout gives it in its panel. Sized to the
  // whole panel from where it stands, its bottom would reach past the
  // panel's edge, and rows scrolled down there could never be seen.
  m_grid->Refresh();
}

wxString MainFrame::CellValue(int row, int col) const {
  // Covers the starting selection of -1, -1 and a remembered row that a shorter category no longer
  // has.
  if (row < 0 || col < 0 || row >= m_grid->GetNumberRows() || col >= m_grid->GetNumberCols()) return {};
  return m_grid->GetCellValue(row, col);
}

void MainFrame::OnListItemSelected(wxListEvent& event) {
  UpdateGrid(static_cast<int>(event.GetIndex()));
  ResizeGrid();
  // The selected position outlives a change of category, so the preview takes the new category's
  // text at that position, or goes blank if there is none.
  m_characterDisplay->SetCharacter(CellValue(m_selectedRow, m_selectedCol));
}

void MainFrame::OnGridCellSelect(wxGridEvent& event) {
  if (m_reshapingGrid) {
    // Skipping the event lets the grid carry on with its own handling of the cursor move.
    event.Skip();
    return;
  }
  m_selectedRow = event.GetRow();
  m_selectedCol = event.GetCol();
  const wxString value = CellValue(m_selectedRow, m_selectedCol);
  if (value.empty()) {
    SetStatusText(wxEmptyString);
  } else {
    // The status bar names the first character of the cell; a variation selector after it goes to
    // the preview but is not named.
    const char32_t codePoint = static_cast<char32_t>(value[0].GetValue());
    const wxString name = wxString::FromUTF8(m_nameLookup->getCharacterName(codePoint));
    SetStatusText(CharacterStatusText(codePoint, name));
  }
  m_characterDisplay->SetCharacter(value);
  event.Skip();
}

void MainFrame::OnGridCellDClick(wxGridEvent& event) {
  // SetValue raises a text event, so OnTextChanged enables the buttons without a call from here.
  // An empty cell adds nothing.
  m_composeText->SetValue(m_composeText->GetValue() + CellValue(event.GetRow(), event.GetCol()));
}

void MainFrame::OnTextChanged(wxCommandEvent&) {
  // Both buttons follow the field's content, whether it was typed, added from the grid or cleared.
  const bool any = !m_composeText->GetValue().empty();
  m_copyButton->Enable(any);
  m_deleteButton->Enable(any);
}

// Clear also raises a text event, which disables both buttons again.
void MainFrame::OnDeleteButtonClick(wxCommandEvent&) { m_composeText->Clear(); }

void MainFrame::OnCopyButtonClick(wxCommandEvent&) {
  // If the clipboard cannot be opened, nothing is copied and no notification appears.
  if (!wxTheClipboard->Open()) return;
  const wxString text = m_composeText->GetValue();
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  new dialogs::ToastNotification(this, wxString::Format("'%s' copied to clipboard", text),
                                 dialogs::ToastPosition::Bottom, 3000, dialogs::MessageType::Info);
}

void MainFrame::OnSize(wxSizeEvent& event) {
  if (m_grid && m_gridPanel) ResizeGrid();
  // The frame's default size handling must still run after this handler.
  event.Skip();
}

}  // namespace velmor::palette
