/*
 * Decides whether a daily report is due by comparing a stored date string with today's local date,
 * and builds the report's JSON body. The functions keep no state and send nothing; the caller
 * supplies the stored day and the event time.
 */
#include "shared/support/ActivityHeartbeat.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "shared/support/Clock.h"
#include "shared/support/KivraUserDefaults.h"

namespace velmor::support {

namespace ActivityHeartbeat {

std::string ThrottleKey(const std::string& activityType) { return kKeyLastHeartbeatPrefix + activityType; }

std::string TodayString() {
  const std::time_t now = velmor::support::CurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buf;
}

std::string NowRfc3339() {
  const std::time_t now = velmor::support::CurrentTime();
  std::tm local{}, utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  // Minutes by which local time leads UTC, from the clock times alone. Local 01:00 against UTC
  // 19:30 the day before gives 60 - 1170 = -1110, and adding 1440 for the day yields 330, or
  // +05:30.
  int offset = (local.tm_hour * 60 + local.tm_min) - (utc.tm_hour * 60 + utc.tm_min);
  // The two broken-down times may lie on different days; across a new year
  // the day-of-year difference is large and its sign flips.
  const int dayDiff = local.tm_yday - utc.tm_yday;
  if (dayDiff == 1 || dayDiff < -1)
    offset += 1440;
  else if (dayDiff == -1 || dayDiff >= 2)
    offset -= 1440;
  const char sign = offset < 0 ? '-' : '+';
  // The sign is printed separately, so the parts must be positive: -210 becomes "-", 3 and 30,
  // giving -03:30.
  const int magnitude = std::abs(offset);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, magnitude / 60, magnitude % 60);
  return buf;
}

// Tests for inequality, not order, so a stored day later than today also counts as due.
bool ShouldSendToday(const std::string& storedDay) { return storedDay != TodayString(); }

std::string BuildRequestBody(const Envelope& envelope, const std::string& activityType,
                             const std::string& activityDetail, const std::string& occurredAt) {
  nlohmann::json event = {
      {"activity_type", activityType}, {"activity_detail", activityDetail}, {"occurred_at", occurredAt}};
  // json::array makes "events" a list even though it holds a single event.
  nlohmann::json body = {{"product_line", envelope.productLine}, {"client_version", envelope.clientVersion},
                         {"platform", envelope.platform},        {"system_id", envelope.systemId},
                         {"user_id", envelope.userId},           {"events", nlohmann::json::array({event})}};
  // Bytes that are not UTF-8 become U+FFFD: the body is always valid JSON.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ActivityHeartbeat

}  // namespace velmor::support
