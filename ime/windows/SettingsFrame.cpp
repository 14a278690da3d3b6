/*
 * Keeps one settings form in a frame that is hidden and shown again rather than rebuilt. The
 * constructor sets the smallest size and binds the close and activation events. After that
 * present() and closeWindow() serve callers, while onClose() answers close events and destroys the
 * frame only when they cannot be vetoed.
 */
#include "ime/windows/SettingsFrame.h"

#include <wx/sizer.h>

#include "ime/controller/ControllerLog.h"
#include "ime/windows/SettingsForm.h"

namespace velmor::ime {
namespace {

constexpr char kLogTag[] = "PREFERENCE_WINDOW";

void LogLine(const char* event) { log::Notice(kImeLog, std::string(kLogTag) + ": " + event); }

}  // namespace

SettingsFrame::SettingsFrame(PreferencesManager& preferences)
    : wxFrame(nullptr, wxID_ANY, "Velmor Kivra Settings", wxPoint(100, 100), wxSize(300, 200),
              wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP),
      m_form(new SettingsForm(this, preferences)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_form, 1, wxEXPAND);
  SetSizer(sizer);
  // The window opens at 600 by 400 and never gets smaller, unless the
  // form needs more to be seen whole.
  wxSize size = m_form->GetMinSize();
  // IncTo raises each dimension separately: a form needing 700 by 300 gives 700 by 400.
  size.IncTo(wxSize(600, 400));
  SetMinClientSize(size);
  SetClientSize(size);
  Bind(wxEVT_CLOSE_WINDOW, &SettingsFrame::onClose, this);
  Bind(wxEVT_ACTIVATE, &SettingsFrame::onActivate, this);
}

void SettingsFrame::present() {
  if (!m_placed) {
    Centre();
    m_placed = true;
  }
  Show();
  Raise();
  SetFocus();
}

void SettingsFrame::closeWindow() {
  // Without this return, closing a hidden window would log a close that never happened.
  if (!IsShown()) return;
  LogLine("Window will close");
  Hide();
}

void SettingsFrame::onClose(wxCloseEvent& event) {
  if (!event.CanVeto()) {
    // The program ends: the window goes for good.
    Destroy();
    return;
  }
  LogLine("Window close requested");
  LogLine("Window will close");
  Hide();
}

void SettingsFrame::onActivate(wxActivateEvent& event) {
  if (!event.GetActive()) LogLine("Window resigned key status");
  // Skip lets the toolkit's own activation handling run as well.
  event.Skip();
}

}  // namespace velmor::ime
