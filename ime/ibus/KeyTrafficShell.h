// The engine's shell: the windows' shell, except for the work that waits for
// a key's answer (the key's candidates and their window). An application
// sends a key's release as soon as it has the press's answer, and both pass
// through the IBus daemon; work done meanwhile takes the processor from the
// daemon and the application and slows that round trip down. Here the work
// waits until the key's traffic is over: a little after the release has been
// answered, or, for a key held down, a little after the press. A key typed
// sooner finds the work still to do and makes what it needs first (see the
// controller's candidates).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "ime/controller/Shell.h"

namespace velmor::ime::ibus {

// The time a release's answer takes from the engine through the daemon to
// the application on a busy desktop.
inline constexpr std::chrono::milliseconds kReleaseAnswerTravel{3};
// The longest a key's work waits for its release.
inline constexpr std::chrono::milliseconds kHeldKeyWait{25};

class KeyTrafficShell final : public Shell {
 public:
  explicit KeyTrafficShell(Shell& shell);
  ~KeyTrafficShell() override;

  bool openUrl(const std::string& url) override { return m_shell.openUrl(url); }
  void showToast(const ToastRequest& request) override { m_shell.showToast(request); }
  void showAlert(const std::string& title, const std::string& message, std::function<bool()> stillDue = {}) override {
    m_shell.showAlert(title, message, std::move(stillDue));
  }
  std::unique_ptr<SettingsWindow> createSettingsWindow() override { return m_shell.createSettingsWindow(); }
  void showAboutPanel(const std::string& version) override { m_shell.showAboutPanel(version); }
  void postToMainLoop(std::function<void()> task) override { m_shell.postToMainLoop(std::move(task)); }
  void postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) override {
    m_shell.postAfterDelay(delay, std::move(task));
  }
  std::optional<std::string> resourcePath(std::string_view name, std::string_view type) override {
    return m_shell.resourcePath(name, type);
  }

  // Held until the key's traffic is over.
  void postAfterKeyAnswer(std::function<void()> task) override;
  // A key's release has been answered. Callable from any thread.
  void releaseAnswered();

 private:
  struct Held;
  void runAfter(std::chrono::milliseconds delay);

  Shell& m_shell;
  // The tasks held, shared with the timers that run them (main thread only).
  std::shared_ptr<Held> m_held;
};

}  // namespace velmor::ime::ibus
