// A modal confirmation dialog: a bold message, a bulleted list and a closing
// line in a read-only rich-text area, above Yes/No, OK or OK/Cancel buttons.
// With a confirmation text, "Yes" asks once more ("Confirm") before it ends
// the dialog.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/string.h>

class wxRichTextCtrl;
class wxSizer;

namespace velmor::dialogs {

class BulletPointDialog : public wxDialog {
 public:
  // Buttons by `style`: wxYES or wxNO gives "Yes" and "No" (No the default
  // with wxNO_DEFAULT); otherwise wxOK with wxCANCEL gives "OK" and "Cancel"
  // (Cancel the default with wxCANCEL_DEFAULT); anything else one default
  // "OK". The dialog ends with the pressed button's identifier.
  BulletPointDialog(wxWindow* parent, const wxString& title, const wxString& message, const wxArrayString& bullets,
                    const wxString& closingText, const wxString& confirmText, long style);

  wxRichTextCtrl* GetTextControl() const { return m_text; }

 private:
  void AddButtons(wxSizer* row, long style);
  void OnYes(wxCommandEvent& event);

  wxString m_confirmText;
  wxRichTextCtrl* m_text = nullptr;
};

// Shows a BulletPointDialog modally and returns the identifier it ended with.
int ShowRichBulletMessageBox(wxWindow* parent, const wxString& title, const wxString& message,
                             const wxArrayString& bullets, const wxString& closingText, const wxString& confirmText,
                             long style);

}  // namespace velmor::dialogs
