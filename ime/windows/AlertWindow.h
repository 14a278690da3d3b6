// The input method's alert: a warning with a title, a message and one "OK"
// button, kept above the other windows until the person clicks OK or closes
// it (or, for a notice whose trouble can end, until that trouble is over).
//
// It comes while the person types in another program (learned words that
// cannot be saved show at a word's commit, a damaged settings file when the
// engine starts in a text field), so it never takes the keyboard: the keys
// typed while it shows reach that program as Tamil, and neither Space nor
// Return typed there closes it unread. It runs no loop of its own: the
// engine goes on serving while it shows.
//
// Create it with new and keep no owning pointer: it destroys itself.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <string>

class wxButton;

namespace velmor::ime {

class AlertWindow : public wxDialog {
 public:
  // Shows the alert at once. `stillDue`, when given, is asked now and then;
  // once it answers false the alert closes by itself.
  AlertWindow(const std::string& title, const std::string& message, std::function<bool()> stillDue = {});

  const wxString& title() const { return m_title; }
  const wxString& message() const { return m_message; }
  wxButton* okButton() const { return m_ok; }
  // Closes the alert without an answer (the program is ending).
  void dismiss();

 private:
  void onOk(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);
  void onWatch(wxTimerEvent& event);

  wxString m_title;
  wxString m_message;
  wxButton* m_ok = nullptr;
  std::function<bool()> m_stillDue;
  wxTimer m_watch;
};

}  // namespace velmor::ime
