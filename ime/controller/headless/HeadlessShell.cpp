#include "ime/controller/headless/HeadlessShell.h"

#include <filesystem>

namespace velmor::ime::headless {
namespace {

class RecordedSettingsWindow final : public SettingsWindow {
 public:
  explicit RecordedSettingsWindow(std::shared_ptr<HeadlessShell::SettingsWindowState> state)
      : state_(std::move(state)) {}
  void show() override { ++state_->shown; }
  void close() override { ++state_->closed; }

 private:
  std::shared_ptr<HeadlessShell::SettingsWindowState> state_;
};

}  // namespace

bool HeadlessShell::openUrl(const std::string& url) {
  urls_.push_back(url);
  return urlHandler_;
}

std::unique_ptr<SettingsWindow> HeadlessShell::createSettingsWindow() {
  settingsWindows_.push_back(std::make_shared<SettingsWindowState>());
  return std::make_unique<RecordedSettingsWindow>(settingsWindows_.back());
}

void HeadlessShell::postToMainLoop(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

void HeadlessShell::postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  delayed_.push_back({now_ + delay, std::move(task)});
}

std::optional<std::string> HeadlessShell::resourcePath(std::string_view name, std::string_view type) {
  if (resourceFolder_.empty()) return std::nullopt;
  const std::filesystem::path path =
      std::filesystem::path(resourceFolder_) / (std::string(name) + "." + std::string(type));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path.string();
}

int HeadlessShell::runPending(std::chrono::milliseconds elapsed) {
  int ran = 0;
  {
    std::lock_guard lock(mutex_);
    now_ += elapsed;
    for (auto it = delayed_.begin(); it != delayed_.end();) {
      if (it->due <= now_) {
        tasks_.push_back(std::move(it->task));
        it = delayed_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ++ran;
  }
}

}  // namespace velmor::ime::headless
