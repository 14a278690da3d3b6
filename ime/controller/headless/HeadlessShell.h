// The program around the controller, without windows: a main loop that
// runs when asked, and records of the URLs opened, toasts, alerts, settings
// windows and About panels requested.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ime/controller/Shell.h"

namespace velmor::ime::headless {

class HeadlessShell final : public Shell {
 public:
  bool openUrl(const std::string& url) override;
  void showToast(const ToastRequest& request) override { m_toasts.push_back(request); }
  void showAlert(const std::string& title, const std::string& message, std::function<bool()> stillDue = {}) override {
    m_alerts.push_back({title, message, std::move(stillDue)});
  }
  std::unique_ptr<SettingsWindow> createSettingsWindow() override;
  void showAboutPanel(const std::string& version) override { m_aboutPanels.push_back(version); }
  void postToMainLoop(std::function<void()> task) override;
  void postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) override;
  std::optional<std::string> resourcePath(std::string_view name, std::string_view type) override;

  // Runs the main loop's queued tasks (also those they queue) and the delayed
  // tasks that are due after `elapsed` more time; returns how many ran.
  int runPending(std::chrono::milliseconds elapsed = std::chrono::milliseconds(0));

  // "<name>.<type>" is looked up in this folder (none when empty).
  void setResourceFolder(std::string folder) { m_resourceFolder = std::move(folder); }
  // Whether a handler takes opened URLs (yes by default).
  void setUrlHandlerPresent(bool present) { m_urlHandler = present; }

  struct Alert {
    std::string title, message;
    std::function<bool()> stillDue;  // none: shown until the person closes it
    // Whether a window would still show it (the person never closes it here).
    bool shown() const { return !stillDue || stillDue(); }
  };
  struct SettingsWindowState {
    int shown = 0;
    int closed = 0;
  };
  const std::vector<std::string>& openedUrls() const { return m_urls; }
  const std::vector<ToastRequest>& toasts() const { return m_toasts; }
  const std::vector<Alert>& alerts() const { return m_alerts; }
  const std::vector<std::string>& aboutPanels() const { return m_aboutPanels; }
  // Every settings window made, in order of creation.
  const std::vector<std::shared_ptr<SettingsWindowState>>& settingsWindows() const { return m_settingsWindows; }

 private:
  struct Delayed {
    std::chrono::milliseconds due;
    std::function<void()> task;
  };
  mutable std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;
  std::vector<Delayed> m_delayed;
  std::chrono::milliseconds m_now{0};
  std::string m_resourceFolder;
  bool m_urlHandler = true;
  std::vector<std::string> m_urls;
  std::vector<ToastRequest> m_toasts;
  std::vector<Alert> m_alerts;
  std::vector<std::string> m_aboutPanels;
  std::vector<std::shared_ptr<SettingsWindowState>> m_settingsWindows;
};

}  // namespace velmor::ime::headless
