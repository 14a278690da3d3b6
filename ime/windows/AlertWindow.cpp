/*
 * Shows a warning dialog that stays on top, is meant not to take the keyboard, and deletes itself
 * when it ends. The OK button, the title bar's close box and a repeating check of `stillDue` all
 * lead to dismiss(). Nothing here waits for an answer, so the dialog must be created with new and
 * the caller goes on at once.
 */
#include "ime/windows/AlertWindow.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <chrono>

#include "ime/controller/ControllerLog.h"
#include "shared/app/ToolkitDialogs.h"

namespace velmor::ime {
namespace {

// How often a shown alert asks whether its trouble still lasts.
constexpr std::chrono::milliseconds kCheckInterval{250};
// The width the message is wrapped to.
constexpr int kMessageWidth = 360;

}  // namespace

AlertWindow::AlertWindow(const std::string& title, const std::string& message, std::function<bool()> stillDue)
    : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP),
      m_title(wxString::FromUTF8(title)),
      m_message(wxString::FromUTF8(message)),
      m_stillDue(std::move(stillDue)),
      m_watch(this) {
  // The title as the alert's heading, the message below it, beside the
  // warning sign; the one button below them.
  auto* texts = new wxBoxSizer(wxVERTICAL);
  auto* heading = new wxStaticText(this, wxID_ANY, m_title);
  heading->SetFont(heading->GetFont().Bold().Larger());
  texts->Add(heading, 0, wxBOTTOM, 8);
  auto* body = new wxStaticText(this, wxID_ANY, m_message);
  // Wrapped before SetSizerAndFit, which sizes the dialog from the text's final width and height.
  body->Wrap(kMessageWidth);
  texts->Add(body, 0);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
           wxRIGHT, 16);
  row->Add(texts, 1);
  m_ok = new wxButton(this, wxID_OK, "OK");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 1, wxALL | wxEXPAND, 18);
  sizer->Add(m_ok, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
  SetSizerAndFit(sizer);
  CentreOnScreen();

  m_ok->Bind(wxEVT_BUTTON, &AlertWindow::onOk, this);
  Bind(wxEVT_CLOSE_WINDOW, &AlertWindow::onClose, this);
  Bind(wxEVT_TIMER, &AlertWindow::onWatch, this);
  // Asked for before Show(), so that the window does not first appear with the focus; on failure
  // the alert is still shown.
  if (!app::TakeNoKeyboardFocus(GetHandle())) log::Error(kImeLog, "The alert could not be kept from the keyboard");
  Show();
  // Without a condition no timer runs; with one, the first check comes 250 ms after showing, then
  // four a second.
  if (m_stillDue) m_watch.Start(static_cast<int>(kCheckInterval.count()));
}

void AlertWindow::dismiss() {
  // Destroy() queues a top-level window for deletion rather than deleting it at once, so the
  // handlers can call this; a second call before then returns here.
  if (IsBeingDeleted()) return;
  m_watch.Stop();
  m_stillDue = nullptr;
  Hide();
  Destroy();
}

void AlertWindow::onOk(wxCommandEvent&) {
  log::Debug(kImeLog, "OK button was clicked");
  dismiss();
}

void AlertWindow::onClose(wxCloseEvent&) { dismiss(); }

void AlertWindow::onWatch(wxTimerEvent&) {
  // The condition has returned before dismiss() empties it, so it is not destroyed while running.
  if (!m_stillDue || m_stillDue()) return;
  log::Info(kImeLog, "The alert's trouble is over: it closes");
  dismiss();
}

}  // namespace velmor::ime
