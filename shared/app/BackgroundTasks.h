// Slow work (searches, imports, downloads) off the UI thread, its answer
// back on the UI thread.
//
// Each task runs on a thread of its own and belongs to a channel (for
// example "search"). Its answer is delivered, on the UI thread, only while it
// is the latest task started on its channel, and only while the runner
// lives: an older search's answer never overwrites a newer one, and a window
// that has gone gets nothing. Every exception of the work is caught and
// delivered as an error.
//
//   class MainFrame : public wxFrame {
//     velmor::app::BackgroundTasks m_tasks;   // a member: its end is the window's
//     void Search(const wxString& text) {
//       m_tasks.Run<std::vector<Entry>>("search",
//           [text = text.utf8_string()] { return LookUp(text); },     // worker thread
//           [this](velmor::app::TaskResult<std::vector<Entry>> r) {   // UI thread
//             if (r.ok()) ShowEntries(r.value()); else wxLogError("%s", r.error());
//           });
//     }
//   };
//
// The work runs detached and may outlive the runner: it must own what it
// uses (capture copies, not the window). The program waits for the works
// still running as it ends (WaitForRunningWork, called by DesktopApp), since
// the end of the process tears down libraries they may be using.
#pragma once

#include <wx/app.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace velmor::app {

// The answer of one task: a value, or the error the work raised.
template <typename T>
class TaskResult {
 public:
  static TaskResult Value(T value) {
    TaskResult result;
    result.m_value.emplace(std::move(value));
    return result;
  }
  static TaskResult Error(std::string message) {
    TaskResult result;
    result.m_error = std::move(message);
    return result;
  }
  bool ok() const { return m_value.has_value(); }
  const T& value() const { return *m_value; }
  T& value() { return *m_value; }
  const std::string& error() const { return m_error; }

 private:
  std::optional<T> m_value;
  std::string m_error;
};

class BackgroundTasks {
 public:
  using TaskId = std::uint64_t;

  BackgroundTasks() : m_state(std::make_shared<State>()) {}
  // From here on no answer is delivered (also none already on its way).
  ~BackgroundTasks() { Close(); }
  BackgroundTasks(const BackgroundTasks&) = delete;
  BackgroundTasks& operator=(const BackgroundTasks&) = delete;

  // Starts `work` on a new thread as the latest task of `channel` and
  // returns its id (ids grow with each task). `done` gets the answer on the
  // UI thread, unless a newer task was started on the channel, the channel
  // was cancelled, or the runner is gone by then.
  template <typename T>
  TaskId Run(const std::string& channel, std::function<T()> work, std::function<void(TaskResult<T>)> done) {
    const TaskId id = m_state->Begin(channel);
    Works().Started();
    std::thread([state = m_state, channel, id, work = std::move(work), done = std::move(done)]() mutable {
      auto result = std::make_shared<TaskResult<T>>(Perform(work));
      state->Post([state, channel, id, result, done = std::move(done)]() mutable {
        if (state->IsCurrent(channel, id)) done(std::move(*result));
      });
      // What the work owns (a store, say) goes before it counts as ended.
      work = nullptr;
      Works().Ended();
    }).detach();
    return id;
  }

  // Waits until no work of any runner in the process is running, or
  // `limit` has passed; answers whether none runs.
  static bool WaitForRunningWork(std::chrono::milliseconds limit) { return Works().WaitUntilNone(limit); }

  // Drops the answer of every task of `channel` started so far.
  void Cancel(const std::string& channel) { m_state->Begin(channel); }
  // The id of the latest task started on `channel` (0 before any).
  TaskId Latest(const std::string& channel) const { return m_state->Latest(channel); }
  // Stops every delivery, as the destructor does.
  void Close() { m_state->Close(); }

 private:
  class State {
   public:
    TaskId Begin(const std::string& channel) {
      std::lock_guard lock(m_mutex);
      return m_latest[channel] = ++m_lastId;
    }
    TaskId Latest(const std::string& channel) const {
      std::lock_guard lock(m_mutex);
      const auto found = m_latest.find(channel);
      return found == m_latest.end() ? 0 : found->second;
    }
    bool IsCurrent(const std::string& channel, TaskId id) const {
      std::lock_guard lock(m_mutex);
      const auto found = m_latest.find(channel);
      return m_open && found != m_latest.end() && found->second == id;
    }
    void Close() {
      std::lock_guard lock(m_mutex);
      m_open = false;
    }
    // Queues `call` on the UI thread while the runner is open; once closed,
    // nothing more is queued (the application may be going away too).
    void Post(std::function<void()> call) {
      std::lock_guard lock(m_mutex);
      if (m_open && wxTheApp) wxTheApp->CallAfter(std::move(call));
    }

   private:
    mutable std::mutex m_mutex;
    std::map<std::string, TaskId> m_latest;
    TaskId m_lastId = 0;
    bool m_open = true;
  };

  // The works running in the process. Never destroyed: a work may end
  // while the process's static objects are going.
  class RunningWorks {
   public:
    void Started() {
      std::lock_guard lock(m_mutex);
      ++m_running;
    }
    void Ended() {
      std::lock_guard lock(m_mutex);
      if (--m_running == 0) m_none.notify_all();
    }
    bool WaitUntilNone(std::chrono::milliseconds limit) {
      std::unique_lock lock(m_mutex);
      return m_none.wait_for(lock, limit, [this] { return m_running == 0; });
    }

   private:
    std::mutex m_mutex;
    std::condition_variable m_none;
    int m_running = 0;
  };
  static RunningWorks& Works() {
    static auto* works = new RunningWorks;
    return *works;
  }

  template <typename T>
  static TaskResult<T> Perform(std::function<T()>& work) {
    try {
      return TaskResult<T>::Value(work());
    } catch (const std::exception& error) {
      return TaskResult<T>::Error(error.what());
    } catch (...) {
      return TaskResult<T>::Error("unknown error");
    }
  }

  std::shared_ptr<State> m_state;
};

}  // namespace velmor::app
