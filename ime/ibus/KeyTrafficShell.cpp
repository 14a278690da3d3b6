/*
 * Queues tasks and runs them as one batch from whichever timer fires first: 25 ms after the first
 * task, or 3 ms after the main loop handles a release. Timers carry the round they were set in, so
 * the later one does nothing.
 */
#include "ime/ibus/KeyTrafficShell.h"

namespace velmor::ime::ibus {

struct KeyTrafficShell::Held {
  std::vector<std::function<void()>> tasks;
  std::uint64_t round = 0;  // a timer of an earlier round finds nothing of its own
  bool gone = false;        // the shell is gone: nothing more runs

  void run(std::uint64_t ofRound) {
    if (gone || ofRound != round || tasks.empty()) return;
    ++round;
    // Swapped out before running, so a task that posts another starts a new batch with its own
    // timer.
    std::vector<std::function<void()>> due;
    due.swap(tasks);
    for (const auto& task : due) task();
  }
};

KeyTrafficShell::KeyTrafficShell(Shell& shell) : m_shell(shell), m_held(std::make_shared<Held>()) {}

KeyTrafficShell::~KeyTrafficShell() { m_held->gone = true; }

void KeyTrafficShell::runAfter(std::chrono::milliseconds delay) {
  m_shell.postAfterDelay(delay, [held = m_held, round = m_held->round] { held->run(round); });
}

void KeyTrafficShell::postAfterKeyAnswer(std::function<void()> task) {
  const bool first = m_held->tasks.empty();
  m_held->tasks.push_back(std::move(task));
  if (first) runAfter(kHeldKeyWait);
}

void KeyTrafficShell::releaseAnswered() {
  m_shell.postToMainLoop([this, held = m_held] {
    if (!held->gone && !held->tasks.empty()) runAfter(kReleaseAnswerTravel);
  });
}

}  // namespace velmor::ime::ibus
