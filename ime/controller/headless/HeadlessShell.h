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
  void showToast(const ToastRequest& request) override { toasts_.push_back(request); }
  void showAlert(const std::string& title, const std::string& message) override { alerts_.push_back({title, message}); }
  std::unique_ptr<SettingsWindow> createSettingsWindow() override;
  void showAboutPanel(const std::string& version) override { aboutPanels_.push_back(version); }
  void postToMainLoop(std::function<void()> task) override;
  void postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) override;
  std::optional<std::string> resourcePath(std::string_view name, std::string_view type) override;

  // Runs the main loop's queued tasks (also those they queue) and the delayed
  // tasks that are due after `elapsed` more time; returns how many ran.
  int runPending(std::chrono::milliseconds elapsed = std::chrono::milliseconds(0));

  // "<name>.<type>" is looked up in this folder (none when empty).
  void setResourceFolder(std::string folder) { resourceFolder_ = std::move(folder); }
  // Whether a handler takes opened URLs (yes by default).
  void setUrlHandlerPresent(bool present) { urlHandler_ = present; }

  struct Alert {
    std::string title, message;
  };
  struct SettingsWindowState {
    int shown = 0;
    int closed = 0;
  };
  const std::vector<std::string>& openedUrls() const { return urls_; }
  const std::vector<ToastRequest>& toasts() const { return toasts_; }
  const std::vector<Alert>& alerts() const { return alerts_; }
  const std::vector<std::string>& aboutPanels() const { return aboutPanels_; }
  // Every settings window made, in order of creation.
  const std::vector<std::shared_ptr<SettingsWindowState>>& settingsWindows() const { return settingsWindows_; }

 private:
  struct Delayed {
    std::chrono::milliseconds due;
    std::function<void()> task;
  };
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::vector<Delayed> delayed_;
  std::chrono::milliseconds now_{0};
  std::string resourceFolder_;
  bool urlHandler_ = true;
  std::vector<std::string> urls_;
  std::vector<ToastRequest> toasts_;
  std::vector<Alert> alerts_;
  std::vector<std::string> aboutPanels_;
  std::vector<std::shared_ptr<SettingsWindowState>> settingsWindows_;
};

}  // namespace velmor::ime::headless
