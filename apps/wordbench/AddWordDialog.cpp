/*
 * Builds the entry form and passes what is typed to the main window. The constructor derives two
 * mode flags from the title first, because they decide which fields exist and which buttons work.
 * Each later use of the shortcut and annotation fields therefore checks the blacklist flag before
 * touching them. The result code of addWord then decides whether the dialog ends or shows a
 * refusal.
 */
#include "apps/wordbench/AddWordDialog.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/model/WordEditing.h"

namespace velmor::wordbench {

AddWordDialog::AddWordDialog(KivraPDictFrame* frame, wxWindowID id, const wxString& title, const wxString& word,
                             const wxString& shortcut, const wxString& annotation)
    : wxDialog(frame, id, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_oldWord(word),
      m_frame(frame),
      m_blacklist(title.Contains("Blacklist")),
      m_edit(title.Contains("Edit")) {
  CreateControls(title);
  BindEvents();
  // ChangeValue fills the fields without sending text events, which SetValue would send.
  m_word->ChangeValue(word);
  if (!m_blacklist) {
    m_shortcut->ChangeValue(shortcut);
    m_annotation->ChangeValue(annotation);
  }
  if (!word.empty()) {
    m_addButton->SetLabel("Update");
    // The word of an existing entry is fixed; only the other fields can change.
    m_word->SetEditable(false);
  }
}

void AddWordDialog::CreateControls(const wxString& title) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_word = new wxTextCtrl(this, wxID_ANY);
  m_word->SetHint(title.Contains("Emoji") ? "Emoji" : "Word");
  sizer->Add(m_word, 0, wxEXPAND | wxALL, 5);
  if (!m_blacklist) {
    m_shortcut = new wxTextCtrl(this, wxID_ANY);
    m_shortcut->SetHint("Shortcut");
    m_annotation = new wxTextCtrl(this, wxID_ANY);
    m_annotation->SetHint("Annotation");
    sizer->Add(m_shortcut, 0, wxEXPAND | wxALL, 5);
    sizer->Add(m_annotation, 0, wxEXPAND | wxALL, 5);
  }
  const bool blacklistEdit = m_blacklist && m_edit;
  if (blacklistEdit) {
    sizer->Add(new wxStaticText(this, wxID_ANY, "Can't edit blacklist words. Delete and Add new"), 0, wxALL, 5);
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_addButton = new wxButton(this, wxID_ADD, "Add");
  m_clearButton = new wxButton(this, wxID_CLEAR, "Clear");
  buttons->Add(m_addButton, 0, wxRIGHT, 5);
  buttons->Add(m_clearButton, 0, wxRIGHT, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
  // Fitting needs all controls in the sizer, and centring needs the fitted size.
  SetSizerAndFit(sizer);
  CentreOnParent();
  if (blacklistEdit) {
    m_addButton->Disable();
    m_clearButton->Disable();
  }
}

void AddWordDialog::BindEvents() {
  Bind(wxEVT_BUTTON, &AddWordDialog::OnAdd, this, wxID_ADD);
  Bind(wxEVT_BUTTON, &AddWordDialog::OnClear, this, wxID_CLEAR);
  Bind(wxEVT_BUTTON, &AddWordDialog::OnCancel, this, wxID_CANCEL);
}

void AddWordDialog::OnAdd(wxCommandEvent&) {
  // Trim(true) cuts only the right end: "word  " becomes "word", leading blanks stay, and blanks
  // alone count as empty.
  const wxString word = wxString(m_word->GetValue()).Trim(true);
  if (word.empty()) {
    wxMessageBox("Word is required. Please enter a word.", "Add Word", wxOK | wxICON_ERROR, nullptr);
    return;
  }
  const wxString shortcut = m_blacklist ? wxString() : wxString(m_shortcut->GetValue()).Trim(true);
  const wxString annotation = m_blacklist ? wxString() : wxString(m_annotation->GetValue()).Trim(true);
  // Blacklist entries cannot be edited. The button is disabled in that mode, but this public
  // handler can also be called directly.
  if (m_blacklist && m_edit) return;
  const int code = m_frame->addWord(m_oldWord, word, shortcut, annotation, m_blacklist);
  if (wordbench::EntryAccepted(code, m_blacklist)) {
    EndModal(wxID_OK);
    return;
  }
  const auto message = wordbench::RefusalMessage(code, m_blacklist);
  wxMessageBox(wxString::Format("Failed to add the word: %s", wxString(message.value_or(L""))), "Add Word",
               wxOK | wxICON_ERROR, nullptr);
}

void AddWordDialog::OnClear(wxCommandEvent&) {
  // While editing, the word stays because it names the entry being changed.
  if (!m_edit) m_word->Clear();
  if (!m_blacklist) {
    m_shortcut->Clear();
    m_annotation->Clear();
  }
}

void AddWordDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

}  // namespace velmor::wordbench
