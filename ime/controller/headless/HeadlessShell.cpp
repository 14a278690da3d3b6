/*
 * Stands in for the desktop by recording requests and by running a main loop on demand. Posted
 * tasks wait in a queue under a mutex, so other threads may post; delayed ones wait beside it
 * against a clock that moves only by the time given to runPending. The records of URLs and windows
 * are not under that mutex.
 */
#include "ime/controller/headless/HeadlessShell.h"

#include <filesystem>

namespace velmor::ime::headless {
namespace {

// Shares its counters with the shell, so they can still be read after the window is destroyed.
class RecordedSettingsWindow final : public SettingsWindow {
 public:
  explicit RecordedSettingsWindow(std::shared_ptr<HeadlessShell::SettingsWindowState> state)
      : m_state(std::move(state)) {}
  void show() override { ++m_state->shown; }
  void close() override { ++m_state->closed; }

 private:
  std::shared_ptr<HeadlessShell::SettingsWindowState> m_state;
};

}  // namespace

bool HeadlessShell::openUrl(const std::string& url) {
  m_urls.push_back(url);
  return m_urlHandler;
}

std::unique_ptr<SettingsWindow> HeadlessShell::createSettingsWindow() {
  m_settingsWindows.push_back(std::make_shared<SettingsWindowState>());
  return std::make_unique<RecordedSettingsWindow>(m_settingsWindows.back());
}

void HeadlessShell::postToMainLoop(std::function<void()> task) {
  std::lock_guard lock(m_mutex);
  m_tasks.push_back(std::move(task));
}

void HeadlessShell::postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) {
  std::lock_guard lock(m_mutex);
  // Due times are on the shell's own clock: 200 ms posted at 0 is not run by runPending(150), but
  // is by a following runPending(50).
  m_delayed.push_back({m_now + delay, std::move(task)});
}

std::optional<std::string> HeadlessShell::resourcePath(std::string_view name, std::string_view type) {
  if (m_resourceFolder.empty()) return std::nullopt;
  const std::filesystem::path path =
      std::filesystem::path(m_resourceFolder) / (std::string(name) + "." + std::string(type));
  std::error_code error;
  // With the error code a failed lookup gives false instead of throwing, and so counts as not
  // found.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path.string();
}

int HeadlessShell::runPending(std::chrono::milliseconds elapsed) {
  int ran = 0;
  {
    std::lock_guard lock(m_mutex);
    m_now += elapsed;
    // Tasks now due join the queue behind those already waiting, in the order they were posted,
    // not by due time. This scan happens once per call, so a delayed task posted by a running task
    // waits for the next call, even with no delay.
    for (auto it = m_delayed.begin(); it != m_delayed.end();) {
      if (it->due <= m_now) {
        m_tasks.push_back(std::move(it->task));
        it = m_delayed.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(m_mutex);
      if (m_tasks.empty()) return ran;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    // Runs with the mutex released, because a task may post others and the mutex cannot be locked
    // twice by one thread.
    task();
    ++ran;
  }
}

}  // namespace velmor::ime::headless
