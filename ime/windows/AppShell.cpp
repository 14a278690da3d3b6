#include "ime/windows/AppShell.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <iostream>

#include "ime/controller/PreferencesManager.h"
#include "ime/windows/AboutPanel.h"
#include "ime/windows/SettingsFrame.h"
#include "ime/windows/ThemeColours.h"
#include "ime/windows/ToastWindow.h"

namespace velmor::ime {
namespace {

// About the time a key's answer takes from the engine through the IBus
// daemon to the application on a busy desktop.
constexpr std::chrono::milliseconds kKeyAnswerTravel{3};

// A task run once on the main loop after a delay; deletes itself.
class DelayedTask final : public wxTimer {
 public:
  explicit DelayedTask(std::function<void()> task) : task_(std::move(task)) {}
  void Notify() override {
    const std::function<void()> task = std::move(task_);
    wxTheApp->CallAfter([this] { delete this; });
    if (task) task();
  }

 private:
  std::function<void()> task_;
};

}  // namespace

struct AppShell::State {
  PreferencesManager* preferences = nullptr;
  wxWeakRef<SettingsFrame> frame;
  const SettingsWindow* lastShown = nullptr;  // the controller's window that showed it last
  std::chrono::steady_clock::time_point presentedAt;
  std::vector<wxWeakRef<ToastWindow>> toasts;
};

class AppShell::SharedSettingsWindow final : public SettingsWindow {
 public:
  explicit SharedSettingsWindow(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~SharedSettingsWindow() override {
    if (state_->lastShown == this) state_->lastShown = nullptr;
  }
  void show() override {
    if (!state_->frame) state_->frame = new SettingsFrame(*state_->preferences);
    state_->lastShown = this;
    state_->presentedAt = std::chrono::steady_clock::now();
    state_->frame->present();
  }
  void close() override {
    if (state_->lastShown != this || !state_->frame) return;
    // The window lives in the input method's own process: when the focus
    // moves from the client into it (just opened from the input menu, or
    // clicked), the client's controller is deactivated, but the person is
    // using the window, so it stays.
    if (state_->frame->IsActive() || std::chrono::steady_clock::now() - state_->presentedAt < std::chrono::seconds(1))
      return;
    state_->frame->closeWindow();
  }

 private:
  std::shared_ptr<State> state_;
};

AppShell::AppShell() : state_(std::make_shared<State>()) {}

AppShell::~AppShell() {
  if (state_->frame) state_->frame->Destroy();
}

void AppShell::attach(PreferencesManager& preferences) { state_->preferences = &preferences; }

void AppShell::showToast(const ToastRequest& request) {
  const AppTheme theme = state_->preferences ? state_->preferences->appTheme() : AppTheme::System;
  std::erase_if(state_->toasts, [](const wxWeakRef<ToastWindow>& toast) { return !toast; });
  state_->toasts.emplace_back(new ToastWindow(request, ColoursFor(theme)));
}

void AppShell::showAlert(const std::string& title, const std::string& message) {
  wxMessageDialog alert(nullptr, wxString::FromUTF8(title), wxString::FromUTF8(title),
                        wxOK | wxICON_WARNING | wxCENTRE | wxSTAY_ON_TOP);
  alert.SetExtendedMessage(wxString::FromUTF8(message));
  if (alert.ShowModal() == wxID_OK) std::cout << "OK button was clicked" << std::endl;
}

std::unique_ptr<SettingsWindow> AppShell::createSettingsWindow() {
  if (!state_->preferences) return nullptr;
  return std::make_unique<SharedSettingsWindow>(state_);
}

void AppShell::showAboutPanel(const std::string& version) { ShowAboutPanel(version); }

void AppShell::postToMainLoop(std::function<void()> task) {
  // Queuing an event is safe from any thread.
  if (wxTheApp) wxTheApp->CallAfter(std::move(task));
}

void AppShell::postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) {
  // Timers start on the main thread.
  postToMainLoop([delay, task = std::move(task)]() mutable {
    (new DelayedTask(std::move(task)))->StartOnce(static_cast<int>(std::max<long long>(delay.count(), 1)));
  });
}

void AppShell::postAfterKeyAnswer(std::function<void()> task) {
  // The answer goes back through the IBus daemon to the application, two
  // more processes that want the processor at that moment: the task (the
  // candidates, their window) waits the few milliseconds the answer takes,
  // instead of slowing it down. A key typed sooner runs it first.
  postAfterDelay(kKeyAnswerTravel, std::move(task));
}

SettingsFrame* AppShell::settingsFrame() const { return state_->frame; }

std::vector<ToastWindow*> AppShell::toasts() const {
  std::vector<ToastWindow*> shown;
  for (const auto& toast : state_->toasts)
    if (toast) shown.push_back(toast.get());
  return shown;
}

}  // namespace velmor::ime
