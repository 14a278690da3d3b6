// The chooser of "Delete Custom Dictionary": the custom dictionaries in a
// list, "Delete" (enabled while one is selected) and "Cancel".
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxButton;
class wxListBox;

namespace velmor::dictapp {

class DeleteDictionaryDialog : public wxDialog {
 public:
  // `deleteNamed` deletes the named dictionary (and tells the user how it
  // went); the item leaves the list when it returns true.
  DeleteDictionaryDialog(wxWindow* parent, const std::vector<wxString>& names,
                         std::function<bool(const wxString&)> deleteNamed);

  wxListBox* GetList() const { return m_list; }
  wxButton* GetDeleteButton() const { return m_delete; }

 private:
  void OnSelection(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);

  wxListBox* m_list;
  wxButton* m_delete;
  std::function<bool(const wxString&)> m_deleteNamed;
};

}  // namespace velmor::dictapp
