/*
 * Shows a frame that places, times and removes itself. The constructor closes the toast before it,
 * takes over the shared pointer, and fits the frame to its text before working out the position
 * from that size. When the timer runs out it goes through the ordinary close event, whose default
 * handling destroys the frame. Both the close handler and the destructor clear the shared pointer,
 * but only while it still names their own toast.
 */
#include "shared/dialogs/ToastNotification.h"

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace velmor::dialogs {

ToastNotification* ToastNotification::s_currentToast = nullptr;

namespace {

constexpr int kTopOffset = 100;
constexpr int kBottomOffset = 80;
constexpr int kTextBorder = 10;
constexpr int kBackgroundLightness = 95;  // 5 % darker than the window colour

// The parent's full rectangle on screen; without a parent, the client area of
// the primary display.
wxRect ParentRect(const wxWindow* parent) {
  if (!parent) return wxDisplay(0u).GetClientArea();
  // A child window's own position is relative to its parent, so it has to be asked for its screen
  // position instead.
  const wxPoint position = parent->IsTopLevel() ? parent->GetPosition() : parent->GetScreenPosition();
  return wxRect(position, parent->GetSize());
}

}  // namespace

wxPoint ToastNotification::PlaceOver(const wxRect& parentRect, const wxSize& toastSize, ToastPosition position) {
  // For a parent of 600 by 400 at (0, 0) and a toast of 200 by 40, x is 200 and y is 100 at the
  // top or 400 - 40 - 80 = 280 at the bottom.
  const int x = parentRect.x + (parentRect.width - toastSize.GetWidth()) / 2;
  const int y = position == ToastPosition::Top
                    ? parentRect.y + kTopOffset
                    : parentRect.y + parentRect.height - toastSize.GetHeight() - kBottomOffset;
  return wxPoint(x, y);
}

wxColour ToastNotification::TextColour(MessageType type, bool darkAppearance) {
  if (type == MessageType::Error) return wxColour(255, 0, 0);
  return darkAppearance ? wxColour(255, 165, 0) : wxColour(139, 64, 0);
}

ToastNotification::ToastNotification(wxWindow* parent, const wxString& message, ToastPosition position, int durationMs,
                                     MessageType type)
    : wxFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR),
      m_timer(this, wxID_ANY) {
  // A closed toast can live on until the toolkit deletes it, so one already being deleted is not
  // closed again.
  if (s_currentToast && !s_currentToast->IsBeingDeleted()) {
    s_currentToast->m_timer.Stop();
    s_currentToast->Close(false);
  }
  // Set only after the old toast is closed, since that toast's OnClose resets the pointer to null.
  s_currentToast = this;

  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW).ChangeLightness(kBackgroundLightness));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* text = new wxStaticText(this, wxID_ANY, message);
  text->SetForegroundColour(TextColour(type, wxSystemSettings::GetAppearance().IsDark()));
  sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kTextBorder);
  SetSizerAndFit(sizer);

  Move(PlaceOver(ParentRect(parent), GetSize(), position));

  Bind(wxEVT_TIMER, &ToastNotification::OnTimer, this, m_timer.GetId());
  m_timer.StartOnce(std::max(durationMs, 1));  // a non-positive duration closes at once
  Bind(wxEVT_CLOSE_WINDOW, &ToastNotification::OnClose, this);
  Show();
}

ToastNotification::~ToastNotification() {
  m_timer.Stop();
  // A toast destroyed without a close event (its parent went first, say)
  // must not stay the current one.
  if (s_currentToast == this) s_currentToast = nullptr;
}

void ToastNotification::OnTimer(wxTimerEvent&) {
  if (IsBeingDeleted()) return;
  m_timer.Stop();
  Close(false);
}

void ToastNotification::OnClose(wxCloseEvent& event) {
  if (s_currentToast == this) s_currentToast = nullptr;
  // Skipping lets the toolkit's default handler run and destroy the frame; without it the toast
  // would stay on screen.
  event.Skip();
}

}  // namespace velmor::dialogs
