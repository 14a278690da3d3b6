/*
 * Keeps the label's visibility in step with whether the field is empty: the constructor sets the
 * first state, and each text event then sets it again through OnText.
 */
#include "apps/wordbench/LabeledTextCtrl.h"

#include <wx/sizer.h>

namespace velmor::wordbench {

LabeledTextCtrl::LabeledTextCtrl(wxWindow* parent, wxWindowID id, const wxString& placeholder, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxPanel(parent, id, pos, size) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_label = new wxStaticText(this, wxID_ANY, placeholder, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  wxFont font = m_label->GetFont();
  font.SetFaceName("Kivra Brelquine New");
  font.SetPointSize(10);
  m_label->SetFont(font);
  m_label->SetForegroundColour(wxColour(128, 128, 128));
  m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
  sizer->Add(m_label, 0, wxEXPAND | wxBOTTOM, 5);
  // Proportion 1 gives the field all the height the label leaves, so it grows when the label hides
  // and Layout runs.
  sizer->Add(m_text, 1, wxEXPAND);
  SetSizer(sizer);
  m_text->Bind(wxEVT_TEXT, &LabeledTextCtrl::OnText, this);
  m_label->Show(m_text->IsEmpty());
  Layout();
}

void LabeledTextCtrl::OnText(wxCommandEvent& event) {
  m_label->Show(m_text->IsEmpty());
  Layout();
  // Skip passes the event on, so handlers further up still hear of the change.
  event.Skip();
}

void LabeledTextCtrl::Clear() {
  m_text->Clear();
  m_label->Show();
  Layout();
}

}  // namespace velmor::wordbench
