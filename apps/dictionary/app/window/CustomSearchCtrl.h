// The dictionary's search field: a text field with a clear button that
// reports every change of its text to the window as a wxEVT_CUSTOM_SEARCH
// command event (id 0, the whole text as its string, the control as its
// object), posted so that it is handled on a later pass of the event loop.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace velmor::dictapp {

wxDECLARE_EVENT(wxEVT_CUSTOM_SEARCH, wxCommandEvent);

class CustomSearchCtrl : public wxPanel {
 public:
  CustomSearchCtrl(wxWindow* parent, wxWindowID id, const wxString& hint);
  ~CustomSearchCtrl() override;

  wxString GetValue() const { return m_textCtrl->GetValue(); }
  // Sets the text as typing would: the change is reported.
  void SetValue(const wxString& text) { m_textCtrl->SetValue(text); }
  wxTextCtrl* GetTextCtrl() const { return m_textCtrl; }
  wxBitmapButton* GetClearButton() const { return m_clearButton; }

  void OnTextChanged(wxCommandEvent& event);
  void OnClearClicked(wxCommandEvent& event);
  void PostCustomEvent();

 private:
  wxTextCtrl* m_textCtrl;
  wxBitmapButton* m_clearButton;
};

}  // namespace velmor::dictapp
