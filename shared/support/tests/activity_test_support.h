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

#include "platform/app_group_container.h"
#include "platform/preferences_suite.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/Clock.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/captured_log.h"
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
  auto suite = velmor::platform::PreferencesSuite::Open(velmor::platform::kAppGroupId);
  auto value = suite->Get(ActivityBatcher::kKeyPendingActivities);
  if (!value) return std::nullopt;
  return std::get<std::string>(*value);
}

inline void StoreQueue(const std::string& text) {
  KivraUserDefaults(velmor::platform::kAppGroupId).SetUserDefaultString(ActivityBatcher::kKeyPendingActivities, text);
}

// The messages of the log's lines written while `run` runs (debug lines on).
inline std::vector<std::string> LogLinesOf(const std::function<void()>& run) {
  velmor::testing::CapturedLog captured(true);
  run();
  std::vector<std::string> lines;
  for (const auto& line : captured.Lines()) lines.push_back(line.message);
  return lines;
}

inline bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh preferences folder, so that no test sees another's queue.
    setenv("XDG_CONFIG_HOME", velmor::testing::MakeTempDir("config").c_str(), 1);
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
