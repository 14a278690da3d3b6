// The input method's shell on the desktop: the platform's URL opening and
// resources (PlatformShell), and the windows and main loop of the toolkit:
// toasts, the warning alerts, the one settings window, the About panel, tasks
// posted to the main loop from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ime/services/PlatformServices.h"

namespace velmor::ime {

class AlertWindow;
class PreferencesManager;
class SettingsFrame;
class ToastWindow;

class AppShell : public PlatformShell {
 public:
  AppShell();
  ~AppShell() override;
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  // The settings object the settings window edits and whose theme the
  // toasts are drawn in. Without it no settings window can be made.
  void attach(PreferencesManager& preferences);

  void showToast(const ToastRequest& request) override;
  // Shows the alert and returns: it stays, above the other windows and
  // without taking the keyboard, until the person clicks its OK (logged as
  // "OK button was clicked") or closes it, or `stillDue` answers false. An
  // alert with the same title and message as one still shown is not shown
  // again.
  void showAlert(const std::string& title, const std::string& message, std::function<bool()> stillDue = {}) override;
  // Every settings window of every controller is the one settings window of
  // the program; a controller's close() hides it only while that controller
  // was the last to show it.
  std::unique_ptr<SettingsWindow> createSettingsWindow() override;
  void showAboutPanel(const std::string& version) override;
  void postToMainLoop(std::function<void()> task) override;
  void postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) override;
  void postAfterKeyAnswer(std::function<void()> task) override;

  // The settings window, once made (for tests).
  SettingsFrame* settingsFrame() const;
  // The alerts on screen now (for tests).
  std::vector<AlertWindow*> alerts() const;
  // The toasts on screen now (for tests).
  std::vector<ToastWindow*> toasts() const;

 private:
  struct State;
  class SharedSettingsWindow;
  std::shared_ptr<State> m_state;
};

}  // namespace velmor::ime
