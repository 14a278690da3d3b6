/*
 * Answers with the system time unless a replacement clock is set; one mutex guards the
 * replacement.
 */
#include "shared/support/Clock.h"

#include <mutex>

namespace velmor::support {
namespace {

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}

std::function<std::time_t()>& ClockOverride() {
  static std::function<std::time_t()> clock;
  return clock;
}

}  // namespace

std::time_t CurrentTime() {
  // The clock is copied under the lock but called after its release, so it may itself call
  // SetClockForTesting without deadlock.
  std::function<std::time_t()> clock;
  {
    std::lock_guard lock(ClockMutex());
    clock = ClockOverride();
  }
  return clock ? clock() : std::time(nullptr);
}

void SetClockForTesting(std::function<std::time_t()> clock) {
  std::lock_guard lock(ClockMutex());
  ClockOverride() = std::move(clock);
}

}  // namespace velmor::support
