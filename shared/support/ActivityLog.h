// One usage activity: who, what, where, on which platform and when.
#pragma once

#include <string>

namespace velmor::support {

class ActivityLog {
 public:
  // Stamps the record with the local time of this call, "%Y-%m-%d %H:%M:%S".
  ActivityLog(std::string userId, std::string activityType, std::string activityDetail, std::string platform);

  bool operator==(const ActivityLog&) const = default;

  std::string userId;          // "kKeyUserId" of the app group
  std::string activityType;    // what happened, e.g. "Kbd_Set_As_2"
  std::string activityDetail;  // where or to what it happened; may be empty
  std::string platform;        // the platform's name ("Linux")
  std::string timestamp;       // local time the record was made
};

}  // namespace velmor::support
