// A small borderless window with one line of text that shows over a parent
// window for a while and then closes by itself. One toast is on screen at a
// time: a new toast closes the one before it.
//
// Create it with new and keep no reference: it closes itself when its timer
// runs out and the toolkit then deletes it.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

namespace velmor::dialogs {

// Where over the parent: Top puts the toast 100 pixels below the parent's top
// edge; any other value (Bottom) puts its bottom 80 pixels above the parent's
// bottom edge.
enum class ToastPosition : int { Top = 0, Bottom = 1 };

// Error (1) shows red text; any other value (Info) orange on a dark
// appearance, dark orange on a light one.
enum class MessageType : int { Info = 0, Error = 1 };

class ToastNotification : public wxFrame {
 public:
  // `parent` should be the program's main window; without one the toast is
  // placed on the primary display the same way.
  ToastNotification(wxWindow* parent, const wxString& message, ToastPosition position, int durationMs,
                    MessageType type);
  ~ToastNotification() override;

  void OnTimer(wxTimerEvent& event);
  void OnClose(wxCloseEvent& event);

  // The toast now showing, or null.
  static ToastNotification* s_currentToast;

  // Where a toast of `toastSize` goes over a parent at `parentRect`.
  static wxPoint PlaceOver(const wxRect& parentRect, const wxSize& toastSize, ToastPosition position);
  // The text colour for a message type under the given appearance.
  static wxColour TextColour(MessageType type, bool darkAppearance);

 private:
  wxTimer m_timer;
};

}  // namespace velmor::dialogs
