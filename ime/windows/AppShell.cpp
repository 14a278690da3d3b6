#include "ime/windows/AppShell.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/windows/AboutPanel.h"
#include "ime/windows/AlertWindow.h"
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
  explicit DelayedTask(std::function<void()> task) : m_task(std::move(task)) {}
  void Notify() override {
    const std::function<void()> task = std::move(m_task);
    wxTheApp->CallAfter([this] { delete this; });
    if (task) task();
  }

 private:
  std::function<void()> m_task;
};

}  // namespace

struct AppShell::State {
  PreferencesManager* preferences = nullptr;
  wxWeakRef<SettingsFrame> frame;
  const SettingsWindow* lastShown = nullptr;  // the controller's window that showed it last
  std::chrono::steady_clock::time_point presentedAt;
  std::vector<wxWeakRef<ToastWindow>> toasts;
  std::vector<wxWeakRef<AlertWindow>> alerts;
};

class AppShell::SharedSettingsWindow final : public SettingsWindow {
 public:
  explicit SharedSettingsWindow(std::shared_ptr<State> state) : m_state(std::move(state)) {}
  ~SharedSettingsWindow() override {
    if (m_state->lastShown == this) m_state->lastShown = nullptr;
  }
  void show() override {
    if (!m_state->frame) m_state->frame = new SettingsFrame(*m_state->preferences);
    m_state->lastShown = this;
    m_state->frame->present();
    // The time close() gives a window just opened counts from here: on a
    // busy machine showing the window (laying out the whole form again) can
    // itself take longer than that time.
    m_state->presentedAt = std::chrono::steady_clock::now();
  }
  void close() override {
    if (m_state->lastShown != this || !m_state->frame) return;
    // The window lives in the input method's own process: when the focus
    // moves from the client into it (just opened from the input menu, or
    // clicked), the client's controller is deactivated, but the person is
    // using the window, so it stays.
    if (m_state->frame->IsActive() || std::chrono::steady_clock::now() - m_state->presentedAt < std::chrono::seconds(1))
      return;
    m_state->frame->closeWindow();
  }

 private:
  std::shared_ptr<State> m_state;
};

AppShell::AppShell() : m_state(std::make_shared<State>()) {}

AppShell::~AppShell() {
  if (m_state->frame) m_state->frame->Destroy();
  // An alert still shown asks no more whether its trouble lasts.
  for (const auto& alert : m_state->alerts)
    if (alert) alert->dismiss();
}

void AppShell::attach(PreferencesManager& preferences) { m_state->preferences = &preferences; }

void AppShell::showToast(const ToastRequest& request) {
  const AppTheme theme = m_state->preferences ? m_state->preferences->appTheme() : AppTheme::System;
  std::erase_if(m_state->toasts, [](const wxWeakRef<ToastWindow>& toast) { return !toast; });
  m_state->toasts.emplace_back(new ToastWindow(request, ColoursFor(theme)));
}

void AppShell::showAlert(const std::string& title, const std::string& message, std::function<bool()> stillDue) {
  std::erase_if(m_state->alerts, [](const wxWeakRef<AlertWindow>& alert) { return !alert; });
  // The same alert still on screen (the same key pressed again, the same
  // trouble met again) is not shown a second time over it.
  const wxString wantedTitle = wxString::FromUTF8(title), wantedMessage = wxString::FromUTF8(message);
  for (const auto& alert : m_state->alerts) {
    if (alert && !alert->IsBeingDeleted() && alert->IsShown() && alert->title() == wantedTitle &&
        alert->message() == wantedMessage)
      return;
  }
  m_state->alerts.emplace_back(new AlertWindow(title, message, std::move(stillDue)));
}

std::unique_ptr<SettingsWindow> AppShell::createSettingsWindow() {
  if (!m_state->preferences) return nullptr;
  return std::make_unique<SharedSettingsWindow>(m_state);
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

SettingsFrame* AppShell::settingsFrame() const { return m_state->frame; }

std::vector<AlertWindow*> AppShell::alerts() const {
  std::vector<AlertWindow*> shown;
  for (const auto& alert : m_state->alerts)
    if (alert) shown.push_back(alert.get());
  return shown;
}

std::vector<ToastWindow*> AppShell::toasts() const {
  std::vector<ToastWindow*> shown;
  for (const auto& toast : m_state->toasts)
    if (toast) shown.push_back(toast.get());
  return shown;
}

}  // namespace velmor::ime
