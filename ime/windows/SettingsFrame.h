// The settings window: "Velmor Kivra Settings", floating above the other
// windows, holding the settings form. Closing it only hides it; the next
// opening shows the same window with the current values. Each close request,
// close and loss of the focus writes its line to the input method's log.
#pragma once

#include <wx/frame.h>

namespace velmor::ime {

class PreferencesManager;
class SettingsForm;

class SettingsFrame : public wxFrame {
 public:
  explicit SettingsFrame(PreferencesManager& preferences);

  // Shows the window centred the first time, raised and focused.
  void present();
  // Hides the window as its close button does, without the close request.
  void closeWindow();
  SettingsForm* form() const { return m_form; }

 private:
  void onClose(wxCloseEvent& event);
  void onActivate(wxActivateEvent& event);

  SettingsForm* m_form;
  bool m_placed = false;
};

}  // namespace velmor::ime
