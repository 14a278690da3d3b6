// The brief toast: a borderless popup that never takes the focus, with one
// centred line of text, placed where the controller asks (over the caret)
// and gone by itself after its duration. Each toast is its own window, so
// toasts may overlap.
//
// Create it with new and keep no owning pointer: it destroys itself.
#pragma once

#include <wx/popupwin.h>
#include <wx/timer.h>

#include "ime/controller/Shell.h"
#include "ime/windows/ThemeColours.h"

namespace velmor::ime {

class ToastWindow : public wxPopupWindow {
 public:
  // Shows the toast at once.
  ToastWindow(const ToastRequest& request, const ThemeColours& colours);

  const wxString& message() const { return m_message; }
  int durationMs() const { return m_durationMs; }

 private:
  void onPaint(wxPaintEvent& event);
  void onTimer(wxTimerEvent& event);

  wxString m_message;
  wxRect m_label;  // within the window, counted downwards
  double m_fontSize;
  ThemeColours m_colours;
  int m_durationMs;
  wxTimer m_timer;
};

}  // namespace velmor::ime
