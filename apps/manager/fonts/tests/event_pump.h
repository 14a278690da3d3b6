// Waiting for the events that worker threads queue, in test programs without
// a window.
#pragma once

#include <wx/app.h>

#include <chrono>
#include <functional>
#include <thread>

#include "testing/patience.h"

namespace velmor::fonts::testing {

// Handles the queued events of the process until `done` is true or about
// ten seconds have passed; answers `done`.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = velmor::testing::kPatienceMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (wxAppConsole* app = wxAppConsole::GetInstance()) app->ProcessPendingEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (wxAppConsole* app = wxAppConsole::GetInstance()) app->ProcessPendingEvents();
  return done();
}

}  // namespace velmor::fonts::testing
