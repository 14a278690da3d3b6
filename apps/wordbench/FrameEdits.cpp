// Adding, editing and deleting entries from the main window.
#include <vector>

#include "apps/wordbench/AddWordDialog.h"
#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/model/WordEditing.h"
#include "shared/dialogs/ToastNotification.h"

namespace velmor::wordbench {

// Hands the texts and the selected list type to StoreEntry and acts on its three separate answers:
// added shows a toast, refresh rereads the list, and code goes back to the caller unchanged.
int KivraPDictFrame::addWord(const wxString& oldWord, const wxString& word, const wxString& shortcut,
                             const wxString& annotation, bool blacklist) {
  wordbench::EntryInput input;
  input.oldWord = oldWord.ToStdWstring();
  input.word = word.ToStdWstring();
  input.shortcut = shortcut.ToStdWstring();
  input.annotation = annotation.ToStdWstring();
  input.blacklist = blacklist;
  const wordbench::EntryResult result = wordbench::StoreEntry(*m_store, input, m_type->GetSelection());
  if (result.added) {
    new dialogs::ToastNotification(this, wxString::Format("'%s' added to Personal Wordlist", word),
                                   dialogs::ToastPosition::Bottom, 3000, dialogs::MessageType::Info);
  }
  if (result.refresh) RefreshListItems();
  return result.code;
}

void KivraPDictFrame::OnAdd(wxCommandEvent&) {
  if (m_runningJobs > 0) return;
  AddWordDialog dialog(this, wxID_ANY, titleForListType(m_type->GetSelection(), "Add"), "", "", "");
  dialog.ShowModal();
}

void KivraPDictFrame::OnItemActivated(wxListEvent& event) {
  const long item = event.GetIndex();
  // An event without a row carries the index -1.
  if (item < 0) return;
  // Add and Delete are greyed out during a job, but a row can still be activated, so here the
  // refusal is explained.
  if (m_runningJobs > 0) {
    new dialogs::ToastNotification(this, "Entries can be edited again once the import has finished",
                                   dialogs::ToastPosition::Bottom, 3000, dialogs::MessageType::Info);
    return;
  }
  userdict::WordDetailsCpp row;
  row.word = m_list->GetItemText(item, 0).ToStdWstring();
  const wxString annotation = m_list->GetItemText(item, 1);
  const wxString shortcut = m_list->GetItemText(item, 2);
  // An empty cell leaves the optional unset instead of storing an empty string. The dialog gets an
  // empty string back through value_or.
  if (!annotation.empty()) row.annotation = annotation.ToStdWstring();
  if (!shortcut.empty()) row.shortcut = shortcut.ToStdWstring();
  // An annotations row has no shortcut cell: the edit starts from what the
  // store holds, so that saving it keeps the word's shortcut.
  const userdict::WordDetailsCpp details = wordbench::DetailsForEdit(*m_store, m_type->GetSelection(), row);
  AddWordDialog dialog(this, wxID_ANY, titleForListType(m_type->GetSelection(), "Edit"), wxString(details.word),
                       wxString(details.shortcut.value_or(L"")), wxString(details.annotation.value_or(L"")));
  dialog.ShowModal();
  // Rereads the list however the dialog was closed.
  RefreshListItems();
}

void KivraPDictFrame::OnDelete(wxCommandEvent&) {
  if (m_runningJobs > 0) return;
  std::vector<std::wstring> entries;
  // GetNextSelected searches after the given row and returns -1 at the end. All the words, taken
  // from column 0, are gathered first and go to the store in one call.
  for (long item = m_list->GetFirstSelected(); item != -1; item = m_list->GetNextSelected(item)) {
    entries.push_back(m_list->GetItemText(item, 0).ToStdWstring());
  }
  wordbench::DeleteEntries(*m_store, m_type->GetSelection(), entries);
  m_delete->Disable();  // the rows are rebuilt without a selection
  RefreshListItems();
}

}  // namespace velmor::wordbench
