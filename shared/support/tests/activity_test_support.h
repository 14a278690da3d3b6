// Helpers of the usage-queue and report tests: a fixed clock and time zone,
// the raw stored queue, and the log lines a call writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/preferences_suite.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/Clock.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/test_support.h"

namespace velmor::support::testing {

// 2025-01-31 14:05:09 UTC.
inline constexpr std::time_t kFixedTime = 1738332309;

inline void SetTimeZone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

// The stored queue, or none when the key is absent.
inline std::optional<std::string> StoredQueue() {
  auto suite = velmor::platform::PreferencesSuite::Open(kKivraAppGroup);
  auto value = suite->Get(ActivityBatcher::kKeyPendingActivities);
  if (!value) return std::nullopt;
  return std::get<std::string>(*value);
}

inline void StoreQueue(const std::string& text) {
  KivraUserDefaults(kKivraAppGroup).SetUserDefaultString(ActivityBatcher::kKeyPendingActivities, text);
}

// The messages the platform log writes to standard error while `run` runs
// (the debug setting is on in these tests), without the program prefix.
inline std::vector<std::string> LogLinesOf(const std::function<void()>& run) {
  velmor::testing::CaptureFd capture(STDERR_FILENO);
  run();
  const std::string text = capture.Finish();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) line = line.substr(colon + 2);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

inline bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh preferences folder, so that no test sees another's queue.
    setenv("XDG_CONFIG_HOME", velmor::testing::MakeTempDir("config").c_str(), 1);
    setenv("VELMOR_DEBUG", "1", 1);
    SetTimeZone("UTC0");
    velmor::support::SetClockForTesting([] { return kFixedTime; });
    ActivityBatcher::Shutdown();
  }
  void TearDown() override {
    ActivityBatcher::Shutdown();
    velmor::support::SetClockForTesting({});
  }
};

}  // namespace velmor::support::testing
