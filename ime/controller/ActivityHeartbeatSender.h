// The daily usage report: at most one a day per activity type, a POST of the
// suite's shared report body to the activity service's "/activity/batch".
// The day of the last report the service accepted (a 2xx answer) is kept in
// the app group, so every program and controller shares it.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "ime/controller/HttpClient.h"
#include "shared/support/AppGroupDefaults.h"

namespace velmor::ime {

class Shell;

// The service's address when the setting gives none.
inline constexpr char kDefaultActivityServiceUrl[] = "https://activity.velmor.com";
inline constexpr char kActivityBatchPath[] = "/activity/batch";

class ActivityHeartbeatSender {
 public:
  // `serviceUrl`: scheme and host (and port) of the activity service.
  ActivityHeartbeatSender(HttpClient& http, Shell& shell, std::string serviceUrl);

  // Sends the report unless one went out today: product line "tamil", the
  // app group's "kKeyKivraMainVersion" and "kKeyUserId", platform "Linux", an
  // event of `activityType` with `activityDetail` at the current time. On a
  // 2xx answer, the day is stored (on the main loop); nothing else happens,
  // and nothing is logged or shown. While a report of the type is under way
  // (its answer not yet handled on the main loop), no second one is sent:
  // contexts focused one after another at start-up send one report.
  void sendIfDue(const std::shared_ptr<support::AppGroupDefaults>& userDefaults, const std::string& activityType,
                 const std::string& activityDetail);

 private:
  HttpClient& m_http;
  Shell& m_shell;
  std::string m_serviceUrl;
  // Throttle keys of the reports under way; touched on the main loop only.
  std::shared_ptr<std::set<std::string>> m_underWay = std::make_shared<std::set<std::string>>();
};

}  // namespace velmor::ime
