// The user's own categories in the palette window: adding one from the File
// menu, editing or deleting one by activating its row, and keeping them in
// the configuration file.
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "apps/palette/model/CategoryStore.h"
#include "apps/palette/model/CharacterCleanup.h"
#include "apps/palette/window/AddCustomCharactersDialog.h"
#include "apps/palette/window/MainFrame.h"

namespace velmor::palette {

void MainFrame::OnAddCustomCharacters(wxCommandEvent&) {
  AddCustomCharactersDialog dialog(this, "Custom Characters", UnicodeString(), UnicodeString());
  if (dialog.ShowModal() != wxID_OK) return;
  const wxString title = dialog.m_titleText->GetValue();
  // The test below looks at the cleaned text, so input made up wholly of characters the cleanup
  // drops counts as empty. The title is not checked.
  const wxString characters = CleanupCharacters(dialog.m_charactersText->GetValue());
  if (characters.empty()) {
    wxMessageBox("No valid characters were entered. The category was not added.", "Warning", wxOK | wxICON_WARNING,
                 nullptr);
    return;
  }
  // The final true marks the category as the user's own; OnEditCategory refuses rows without that
  // mark.
  m_categories.push_back(UnicodeCategory{UnicodeString(title), UnicodeString(characters), true});
  SaveCategories();
  UpdateCategoryList();
}

void MainFrame::OnEditCategory(wxListEvent& event) {
  const long index = event.GetIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= m_categories.size()) return;
  const auto position = m_categories.begin() + index;
  // Activating a built-in category does nothing.
  if (!position->isCustom) return;

  AddCustomCharactersDialog dialog(this, "Edit Custom Category", position->title, position->characters);
  if (dialog.ShowModal() != wxID_OK) return;
  const wxString characters = CleanupCharacters(dialog.m_charactersText->GetValue());
  if (!characters.empty()) {
    // Title and characters are changed in place, so the category keeps its row.
    position->title = UnicodeString(dialog.m_titleText->GetValue());
    position->characters = UnicodeString(characters);
  } else {
    // Clearing the characters is the way to delete a category. Later entries move up one, so the
    // same index then means the next category.
    m_categories.erase(position);
    wxMessageBox("All characters were removed. The category has been deleted.", "Category Deleted",
                 wxOK | wxICON_INFORMATION, nullptr);
  }
  SaveCategories();
  UpdateCategoryList();
  // The rebuilt list has no selection; selecting the row again raises the event that refills the
  // grid. After the last row is deleted, say index 11 with 11 rows left, nothing is selected.
  if (index < m_categoryList->GetItemCount())
    m_categoryList->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void MainFrame::LoadCategories() {
  const auto stored = CategoryStore().Load();
  // Appended at the end, so the entries already there keep their indices.
  m_categories.insert(m_categories.end(), stored.begin(), stored.end());
}

void MainFrame::SaveCategories() {
  CategoryStore store;
  wxString problem;
  // The whole list is handed over, built-in categories included.
  if (store.Save(m_categories, &problem)) return;
  // The categories stay in the window; the user learns that they will not
  // be there at the next start.
  wxLogError("The custom categories were not saved: %s", problem);
  wxMessageBox(wxString::Format("Your custom categories could not be saved (%s).\n\n"
                                "They stay in the palette until you close it, but will be missing the next time "
                                "it starts.",
                                problem),
               "Custom Categories Not Saved", wxOK | wxICON_ERROR, this);
}

}  // namespace velmor::palette
