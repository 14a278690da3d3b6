/*
 * Lets the user delete custom dictionaries one after another without reopening the dialog.
 * Selecting a row enables the button; pressing it hands the row's name to the caller's function,
 * which does the actual deleting. The dialog itself only keeps the list in step with the outcome.
 */
#include "apps/dictionary/app/window/DeleteDictionaryDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace velmor::dictapp {

DeleteDictionaryDialog::DeleteDictionaryDialog(wxWindow* parent, const std::vector<wxString>& names,
                                               std::function<bool(const wxString&)> deleteNamed)
    : wxDialog(parent, wxID_ANY, "Delete Custom Dictionary", wxDefaultPosition, wxSize(300, 400)),
      m_deleteNamed(std::move(deleteNamed)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
  for (const wxString& name : names) m_list->Append(name);
  sizer->Add(m_list, 1, wxEXPAND | wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_delete = new wxButton(this, wxID_DELETE, "Delete");
  m_delete->Disable();
  buttons->Add(m_delete, 0, wxALL, 5);
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  buttons->Add(cancel, 0, wxALL, 5);
  sizer->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 10);
  SetSizer(sizer);

  m_list->Bind(wxEVT_LISTBOX, &DeleteDictionaryDialog::OnSelection, this);
  m_delete->Bind(wxEVT_BUTTON, &DeleteDictionaryDialog::OnDelete, this);
  // The list would take the focus, and with it GTK selects its first row:
  // nothing is chosen until the user chooses.
  cancel->SetFocus();
}

void DeleteDictionaryDialog::OnSelection(wxCommandEvent&) { m_delete->Enable(m_list->GetSelection() != wxNOT_FOUND); }

void DeleteDictionaryDialog::OnDelete(wxCommandEvent&) {
  const int selected = m_list->GetSelection();
  if (selected == wxNOT_FOUND) return;
  // On false the row, the selection and the button stay as they are, so the user can try again or
  // cancel.
  if (!m_deleteNamed(m_list->GetString(selected))) return;
  m_list->Delete(selected);
  if (m_list->IsEmpty()) {
    // Nothing is left to delete, so the dialog closes itself. EndModal() requires that it was
    // opened with ShowModal().
    EndModal(wxID_OK);
  } else {
    // The selected row has just gone; the button waits for a new choice.
    m_delete->Disable();
  }
}

}  // namespace velmor::dictapp
