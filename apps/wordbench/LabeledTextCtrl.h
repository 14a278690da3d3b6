// A multi-line text field with a grey placeholder label above it that shows
// while the field is empty.
#pragma once

#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmor::wordbench {

class LabeledTextCtrl : public wxPanel {
 public:
  LabeledTextCtrl(wxWindow* parent, wxWindowID id, const wxString& placeholder, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);

  wxString GetValue() const { return m_text->GetValue(); }
  void SetValue(const wxString& text) { m_text->SetValue(text); }
  // Empties the field and shows the placeholder again.
  void Clear();

  wxTextCtrl* TextCtrl() const { return m_text; }
  wxStaticText* Label() const { return m_label; }

 private:
  void OnText(wxCommandEvent& event);

  wxStaticText* m_label;
  wxTextCtrl* m_text;
};

}  // namespace velmor::wordbench
