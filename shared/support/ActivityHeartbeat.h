// The daily usage report: at most one event a day per activity type, sent as
// the JSON body of a web request. These functions decide whether a report is
// due and build its body; the sender (the input method) sends it and stores
// TodayString() under ThrottleKey(type) once it has gone out.
#pragma once

#include <string>

namespace velmor::support {

namespace ActivityHeartbeat {

struct Envelope {
  std::string productLine;    // "product_line"
  std::string clientVersion;  // "client_version"
  std::string platform;       // "platform"
  std::string systemId;       // "system_id"
  std::string userId;         // "user_id"
};

// "kKeyLastHeartbeat_" followed by the activity type.
std::string ThrottleKey(const std::string& activityType);

// Today's local date, "%04d-%02d-%02d".
std::string TodayString();

// The current local time with its offset from UTC, for example
// "2025-01-31T14:05:09+05:30".
std::string NowRfc3339();

// True when the stored day is not today (empty, another day, anything else).
bool ShouldSendToday(const std::string& storedDay);

// The compact JSON body, keys in byte order: "client_version", "events" (one
// event with "activity_detail", "activity_type", "occurred_at"), "platform",
// "product_line", "system_id", "user_id".
std::string BuildRequestBody(const Envelope& envelope, const std::string& activityType,
                             const std::string& activityDetail, const std::string& occurredAt);

}  // namespace ActivityHeartbeat

}  // namespace velmor::support
