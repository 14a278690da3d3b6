// The palette's one window: the category list with the preview under it on
// the left; on the right the compose field with its Delete and Copy buttons
// above the character grid; the selected character's code point and name
// in the status bar.
#pragma once

#include <wx/frame.h>

#include <memory>
#include <vector>

#include "apps/palette/model/UnicodeString.h"
#include "apps/palette/names/UnicodeNameLookup.h"

class wxBitmapButton;
class wxGrid;
class wxGridEvent;
class wxListCtrl;
class wxListEvent;
class wxPanel;
class wxTextCtrl;

namespace velmor::palette {

class CharacterDisplay;

class MainFrame : public wxFrame {
 public:
  explicit MainFrame(const wxString& title);
  ~MainFrame() override;

  // Rebuilds the list's rows from m_categories (no row is selected).
  void UpdateCategoryList();
  // Shows category `index` in the grid; nothing for an index out of range.
  void UpdateGrid(int index);
  // Cell side and cell font from the grid's present width.
  void ResizeGrid();

  // Add and edit the user's own categories (menu item, list row activated).
  void OnAddCustomCharacters(wxCommandEvent& event);
  void OnEditCategory(wxListEvent& event);

  // The parts of the window, for the program's tests.
  wxListCtrl* categoryList() const { return m_categoryList; }
  wxTextCtrl* composeText() const { return m_composeText; }
  wxBitmapButton* deleteButton() const { return m_deleteButton; }
  wxBitmapButton* copyButton() const { return m_copyButton; }
  wxGrid* grid() const { return m_grid; }
  wxPanel* gridPanel() const { return m_gridPanel; }
  CharacterDisplay* characterDisplay() const { return m_characterDisplay; }
  const std::vector<UnicodeCategory>& categories() const { return m_categories; }
  const UnicodeNameLookup& nameLookup() const { return *m_nameLookup; }

  // Identifiers of the menu item and the compose row's controls.
  enum { ID_AddCustomCharacters = 6000, ID_ComposeText = 6000, ID_Copy = 6001, ID_Delete = 6002 };

 private:
  void CreateMenuBar();
  void CreateControls();
  void LoadCategories();
  void SaveCategories();
  // The text of grid cell (row, col), or empty outside the grid.
  wxString CellValue(int row, int col) const;
  void SetCellFont(int points);

  void OnListItemSelected(wxListEvent& event);
  void OnGridCellDClick(wxGridEvent& event);
  void OnGridCellSelect(wxGridEvent& event);
  void OnTextChanged(wxCommandEvent& event);
  void OnCopyButtonClick(wxCommandEvent& event);
  void OnDeleteButtonClick(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);

  wxListCtrl* m_categoryList = nullptr;
  wxTextCtrl* m_composeText = nullptr;
  wxBitmapButton* m_deleteButton = nullptr;
  wxBitmapButton* m_copyButton = nullptr;
  wxGrid* m_grid = nullptr;
  wxPanel* m_gridPanel = nullptr;
  CharacterDisplay* m_characterDisplay = nullptr;
  std::vector<UnicodeCategory> m_categories;
  std::unique_ptr<UnicodeNameLookup> m_nameLookup;
  int m_cellSize = 40;
  int m_columns = 10;
  int m_rows = 10;
  int m_selectedCol = -1;
  int m_selectedRow = -1;
  // True while UpdateGrid reshapes the grid: removing rows moves the grid's
  // cursor, and the cell selection it reports then lies in the old
  // category's characters, which the user neither sees nor chose.
  bool m_reshapingGrid = false;
};

}  // namespace velmor::palette
