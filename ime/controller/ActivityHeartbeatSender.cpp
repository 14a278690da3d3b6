/*
 * Decides whether a usage report is due, sends it over HTTP and records the day once it is
 * accepted. The stored day blocks repeats after a success, while the set of keys under way blocks
 * them until the answer has been handled. The answer is passed on to the main loop, where both are
 * updated.
 */
#include "ime/controller/ActivityHeartbeatSender.h"

#include <cctype>
#include <string_view>

#include "ime/controller/Shell.h"
#include "shared/support/ActivityHeartbeat.h"
#include "shared/support/UserId.h"

namespace velmor::ime {
namespace {

// "http://" or "https://" and more; the scheme in any case.
bool IsHttpUrl(const std::string& url) {
  for (const std::string_view scheme : {"https://", "http://"}) {
    // A scheme with nothing after it is not accepted as an address.
    if (url.size() <= scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
    if (same) return true;
  }
  return false;
}

}  // namespace

// Trailing slashes are dropped because the path appended later begins with one.
ActivityHeartbeatSender::ActivityHeartbeatSender(HttpClient& http, Shell& shell, std::string serviceUrl)
    : m_http(http), m_shell(shell), m_serviceUrl(std::move(serviceUrl)) {
  while (!m_serviceUrl.empty() && m_serviceUrl.back() == '/') m_serviceUrl.pop_back();
}

void ActivityHeartbeatSender::sendIfDue(const std::shared_ptr<support::AppGroupDefaults>& userDefaults,
                                        const std::string& activityType, const std::string& activityDetail) {
  if (!userDefaults) return;
  const std::string throttleKey = support::ActivityHeartbeat::ThrottleKey(activityType);
  if (!support::ActivityHeartbeat::ShouldSendToday(userDefaults->GetUserDefaultString(throttleKey, ""))) return;
  if (!IsHttpUrl(m_serviceUrl)) return;
  // The day is stored only after an answer, so until then this check alone stops a second report.
  if (m_underWay->count(throttleKey) != 0) return;

  support::ActivityHeartbeat::Envelope envelope;
  envelope.productLine = "tamil";
  envelope.clientVersion = userDefaults->GetUserDefaultString(support::kKeyKivraMainVersion, "");
  envelope.platform = "Linux";
  envelope.userId = support::UserId(*userDefaults);
  HttpRequestSpec request;
  request.method = "POST";
  request.url = m_serviceUrl + kActivityBatchPath;
  request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
  request.body = support::ActivityHeartbeat::BuildRequestBody(envelope, activityType, activityDetail,
                                                              support::ActivityHeartbeat::NowRfc3339());
  request.timeout = std::chrono::seconds(8);
  request.ignoreCachedData = true;

  // The callback captures the shell and the shared set instead of this object, so it may run after
  // the sender is gone; the shell itself must still exist.
  Shell& shell = m_shell;
  // Marked before sending, so that even an immediate answer finds the mark to erase.
  m_underWay->insert(throttleKey);
  m_http.send(std::move(request), [&shell, userDefaults, throttleKey, underWay = m_underWay](HttpAnswer answer) {
    const bool accepted = answer.received && answer.status >= 200 && answer.status <= 299;
    shell.postToMainLoop([userDefaults, throttleKey, underWay, accepted] {
      // The day is taken when the answer is handled: a report sent before midnight and answered
      // after it counts for the new day.
      if (accepted) userDefaults->SetUserDefaultString(throttleKey, support::ActivityHeartbeat::TodayString());
      // Erased on failure as well, so a later call can try again the same day.
      underWay->erase(throttleKey);
    });
  });
}

}  // namespace velmor::ime
