#include "apps/dictionary/app/window/CustomSearchCtrl.h"

#include <wx/artprov.h>
#include <wx/sizer.h>

namespace velmor::dictapp {

wxDEFINE_EVENT(wxEVT_CUSTOM_SEARCH, wxCommandEvent);

CustomSearchCtrl::CustomSearchCtrl(wxWindow* parent, wxWindowID id, const wxString& hint)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER) {
  m_textCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  m_textCtrl->SetHint(hint);
  m_clearButton =
      new wxBitmapButton(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_CLOSE, wxART_BUTTON, wxSize(16, 16)));
  m_clearButton->Hide();

  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_textCtrl, 1, wxEXPAND | wxALL, 2);
  sizer->Add(m_clearButton, 0, wxALIGN_CENTER_VERTICAL);
  SetSizer(sizer);

  m_textCtrl->Bind(wxEVT_TEXT, &CustomSearchCtrl::OnTextChanged, this);
  m_clearButton->Bind(wxEVT_BUTTON, &CustomSearchCtrl::OnClearClicked, this);
}

CustomSearchCtrl::~CustomSearchCtrl() = default;

void CustomSearchCtrl::OnTextChanged(wxCommandEvent& event) {
  // The button comes and goes with the first character: lay out only then.
  if (m_clearButton->Show(m_textCtrl->GetLastPosition() > 0)) Layout();
  PostCustomEvent();
  event.Skip();
}

void CustomSearchCtrl::OnClearClicked(wxCommandEvent&) {
  // ChangeValue: the change is reported once, below.
  m_textCtrl->ChangeValue(wxEmptyString);
  m_clearButton->Hide();
  Layout();
  PostCustomEvent();
}

void CustomSearchCtrl::PostCustomEvent() {
  auto* event = new wxCommandEvent(wxEVT_CUSTOM_SEARCH, 0);
  event->SetString(m_textCtrl->GetValue());
  event->SetEventObject(this);
  // Queued on the parent; as a command event it travels up to the window.
  if (wxWindow* parent = GetParent()) {
    parent->GetEventHandler()->QueueEvent(event);
  } else {
    delete event;
  }
}

}  // namespace velmor::dictapp
