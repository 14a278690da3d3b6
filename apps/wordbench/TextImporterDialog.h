// The text importer: pasted or typed text fed to the user dictionary on
// three pages, "Extract Words" (mined for Tamil words), "Add Annotations"
// (lines "word : note") and "Add Blacklist" (one entry a line).
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>

#include <array>

#include "apps/wordbench/LabeledTextCtrl.h"

namespace velmor::wordbench {

class KivraPDictFrame;

class TextImporterDialog : public wxDialog {
 public:
  TextImporterDialog(KivraPDictFrame* frame, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style);

  wxNotebook* Notebook() const { return m_notebook; }
  LabeledTextCtrl* Field(int page) const { return m_fields[page]; }
  wxButton* ActionButton() const { return m_action; }
  wxButton* ClearButton() const { return m_clear; }

  void OnTabChanged(wxBookCtrlEvent& event);
  void OnExtractAdd(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnClose(wxCommandEvent& event);

  void ExtractWords();
  void AddAnnotations();
  void AddBlacklist();

 private:
  void RunPage(int page);

  KivraPDictFrame* m_frame;
  wxNotebook* m_notebook = nullptr;
  std::array<LabeledTextCtrl*, 3> m_fields{};
  wxButton* m_action = nullptr;
  wxButton* m_clear = nullptr;
};

}  // namespace velmor::wordbench
