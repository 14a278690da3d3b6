/*
 * Builds a usage record from the caller's strings and stamps it with local time from CurrentTime,
 * so a replaced clock also governs the stamps.
 */
#include "shared/support/ActivityLog.h"

#include <ctime>
#include <utility>

#include "shared/support/Clock.h"

namespace velmor::support {

namespace {

// Returns an empty string if the time cannot be converted; a four-digit year gives 19 characters,
// well within the buffer.
std::string LocalTimestamp(std::time_t now) {
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(buf, n);
}

}  // namespace

ActivityLog::ActivityLog(std::string userId, std::string activityType, std::string activityDetail, std::string platform)
    : userId(std::move(userId)),
      activityType(std::move(activityType)),
      activityDetail(std::move(activityDetail)),
      platform(std::move(platform)),
      timestamp(LocalTimestamp(velmor::support::CurrentTime())) {}

}  // namespace velmor::support
