/*
 * Runs three kinds of text import from one dialog, with a notebook page and a text field for each.
 * One page index ties everything together: it picks the entry in kPages, the field in m_fields and
 * the ImporterPage value. The action button goes through OnExtractAdd to RunPage, which runs the
 * import on the frame's store and reports the outcome in a message box.
 */
#include "apps/wordbench/TextImporterDialog.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "apps/wordbench/ErrorReport.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/model/TextImport.h"

namespace velmor::wordbench {

namespace {

// The order must match the cases in OnExtractAdd and the values of ImporterPage: index 1 is "Add
// Annotations" here and leads to AddAnnotations there.
const struct {
  const char* title;
  const char* placeholder;  // UTF-8
} kPages[] = {
    {"Extract Words", "உங்கள் பனுவலை இங்கே தட்டெழுதவும் அல்லது ஒட்டவும்"},
    {"Add Annotations", "சொல் : குறிப்பு என்று ஒவ்வொரு வரியாகச் சேர்க்கவும்"},
    {"Add Blacklist", "ஒரு வரியில் ஒரு சொல்லைச் சேர்க்கவும்"},
};

}  // namespace

TextImporterDialog::TextImporterDialog(KivraPDictFrame* frame, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(frame, id, title, pos, size, style), m_frame(frame) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_notebook = new wxNotebook(this, wxID_ANY);
  for (int page = 0; page < 3; ++page) {
    auto* panel = new wxPanel(m_notebook);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    // FromUTF8 is needed because a plain conversion from char would go by the locale's encoding.
    // The panel owns the field and destroys it; m_fields only points to it.
    m_fields[page] = new LabeledTextCtrl(panel, wxID_ANY, wxString::FromUTF8(kPages[page].placeholder),
                                         wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    pageSizer->Add(m_fields[page], 1, wxEXPAND | wxALL, 5);
    panel->SetSizer(pageSizer);
    m_notebook->AddPage(panel, kPages[page].title);
  }
  sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_action = new wxButton(this, wxID_ANY, "Extract");
  m_clear = new wxButton(this, wxID_ANY, "Clear");
  auto* close = new wxButton(this, wxID_CLOSE, "Close");
  buttons->Add(m_action, 0, wxRIGHT, 5);
  buttons->Add(m_clear, 0, wxRIGHT, 5);
  buttons->Add(close);
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
  SetSizer(sizer);

  m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &TextImporterDialog::OnTabChanged, this);
  m_action->Bind(wxEVT_BUTTON, &TextImporterDialog::OnExtractAdd, this);
  m_clear->Bind(wxEVT_BUTTON, &TextImporterDialog::OnClear, this);
  close->Bind(wxEVT_BUTTON, &TextImporterDialog::OnClose, this);

  SetMinSize(wxSize(350, 250));
  SetSize(wxSize(450, 350));
  Centre();
}

// Page 0 extracts and the other two add, so the shared button is renamed to suit.
void TextImporterDialog::OnTabChanged(wxBookCtrlEvent& event) {
  m_action->SetLabel(m_notebook->GetSelection() == 0 ? "Extract" : "Add");
  event.Skip();
}

void TextImporterDialog::OnExtractAdd(wxCommandEvent&) {
  switch (m_notebook->GetSelection()) {
    case 0:
      ExtractWords();
      break;
    case 1:
      AddAnnotations();
      break;
    case 2:
      AddBlacklist();
      break;
    default:
      break;
  }
}

void TextImporterDialog::OnClear(wxCommandEvent&) {
  const int page = m_notebook->GetSelection();
  // GetSelection gives -1 when no page is selected, which must not reach the array.
  if (page >= 0 && page < 3) m_fields[page]->Clear();
}

// EndModal requires that the dialog was opened with ShowModal.
void TextImporterDialog::OnClose(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void TextImporterDialog::ExtractWords() { RunPage(0); }
void TextImporterDialog::AddAnnotations() { RunPage(1); }
void TextImporterDialog::AddBlacklist() { RunPage(2); }

// Works on the calling thread, so the dialog does not respond until the import returns. The
// frame's store is dereferenced and must exist.
void TextImporterDialog::RunPage(int page) {
  const auto importerPage = static_cast<wordbench::ImporterPage>(page);
  wordbench::TextImportResult result;
  try {
    result = wordbench::RunTextImport(*m_frame->GetStore(), importerPage, m_fields[page]->GetValue().ToStdWstring());
  } catch (...) {
    // Whatever the import throws ends here as a message, and the dialog stays open with the text
    // still in its field.
    ShowErrorMessage(wxString(wordbench::TextImportCaption(importerPage)) + " failed", CurrentExceptionText(), this);
    return;
  }
  switch (result.status) {
    case wordbench::TextImportResult::Status::NotSaved:
      wxMessageBox("Failed to save content to temporary file", "ERROR", wxOK | wxICON_ERROR, this);
      return;
    case wordbench::TextImportResult::Status::NotAnnotations:
      wxMessageBox("File does not appear to be an annotations file!", "ERROR", wxOK | wxICON_ERROR, this);
      return;
    case wordbench::TextImportResult::Status::Imported:
      break;
  }
  // Reached only with status Imported, whatever the count. The field is not emptied, so a second
  // press imports the same text again.
  wxMessageBox(wxString(wordbench::TextImportMessage(importerPage, result.count)),
               wxString(wordbench::TextImportCaption(importerPage)), wxOK | wxICON_INFORMATION, this);
}

}  // namespace velmor::wordbench
