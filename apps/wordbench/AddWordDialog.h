// The modal dialog in which the user adds a word, an emoji, an annotation or
// a blacklist entry, or edits the shortcut and annotation of an entry. Its
// title ("Add ..." or "Edit ...", from titleForListType) selects the mode;
// the main window's addWord performs the store writes, and the dialog stays
// open, telling why, while the store refuses the entry.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace velmor::wordbench {

class KivraPDictFrame;

class AddWordDialog : public wxDialog {
 public:
  AddWordDialog(KivraPDictFrame* frame, wxWindowID id, const wxString& title, const wxString& word,
                const wxString& shortcut, const wxString& annotation);

  // The controls, for the tests (shortcut and annotation are null in the
  // blacklist mode).
  wxTextCtrl* WordField() const { return m_word; }
  wxTextCtrl* ShortcutField() const { return m_shortcut; }
  wxTextCtrl* AnnotationField() const { return m_annotation; }
  wxButton* AddButton() const { return m_addButton; }
  wxButton* ClearButton() const { return m_clearButton; }
  bool BlacklistMode() const { return m_blacklist; }
  bool EditMode() const { return m_edit; }

  void OnAdd(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

 private:
  void CreateControls(const wxString& title);
  void BindEvents();

  wxString m_oldWord;
  KivraPDictFrame* m_frame;
  bool m_blacklist;
  bool m_edit;
  wxTextCtrl* m_word = nullptr;
  wxTextCtrl* m_shortcut = nullptr;
  wxTextCtrl* m_annotation = nullptr;
  wxButton* m_addButton = nullptr;
  wxButton* m_clearButton = nullptr;
};

}  // namespace velmor::wordbench
