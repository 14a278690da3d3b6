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

  const wxString& message() const { return message_; }
  int durationMs() const { return durationMs_; }

 private:
  void onPaint(wxPaintEvent& event);
  void onTimer(wxTimerEvent& event);

  wxString message_;
  wxRect label_;  // within the window, counted downwards
  double fontSize_;
  ThemeColours colours_;
  int durationMs_;
  wxTimer timer_;
};

}  // namespace velmor::ime
