// The daily usage report with a recording HTTP client and a fixed clock.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "ime/controller/ActivityHeartbeatSender.h"
#include "ime/controller/headless/HeadlessServices.h"
#include "ime/controller/headless/HeadlessShell.h"

namespace velmor::ime {
namespace {

// Checks when a sender posts a report and what it posts. A call to sendIfDue puts its request into
// m_http at once, but the answer is handled only when m_shell runs its pending work. A successful
// answer then stores the current day in m_defaults under a key that ends in the report's type, and
// that stored day holds back further reports of the type until the day changes. Advancing m_clock
// moves the day, although the clock is not handed to the sender.
class Heartbeat : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected days and the +00:00 offset hold only in UTC: the clock starts exactly at
    // midnight, so a zone west of it would still give 2026-03-04.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Runs the pending work after the call, so the answer is already handled on return; a test that
  // needs a report still under way calls sendIfDue itself.
  void Send(const std::string& type = "app_used") {
    m_sender.sendIfDue(m_defaults, type, "Input method activated");
    m_shell.runPending();
  }

  headless::FakeClock m_clock{1772668800};  // 2026-03-05 00:00:00 UTC
  headless::RecordingHttpClient m_http;
  headless::HeadlessShell m_shell;
  std::shared_ptr<headless::MemoryAppGroup> m_defaults = std::make_shared<headless::MemoryAppGroup>();
  // Stays below m_http and m_shell, since members are built in the order of declaration and this
  // one takes both.
  ActivityHeartbeatSender m_sender{m_http, m_shell, "https://activity.example.test/"};
};

TEST_F(Heartbeat, SendsOnceADayAndStoresTheDayOnlyOnSuccess) {
  m_http.setResponder([](const HttpRequestSpec&) { return HttpAnswer{true, 500, "", ""}; });
  Send();
  EXPECT_EQ(m_defaults->GetUserDefaultString("kKeyLastHeartbeat_app_used", ""), "");
  Send();  // rejected: tried again the same day
  EXPECT_EQ(m_http.requests().size(), 2u);
  m_http.setResponder([](const HttpRequestSpec&) { return HttpAnswer{true, 204, "", ""}; });
  Send();
  EXPECT_EQ(m_defaults->GetUserDefaultString("kKeyLastHeartbeat_app_used", ""), "2026-03-05");
  Send();
  EXPECT_EQ(m_http.requests().size(), 3u);
  Send("other_type");  // throttled on its own
  EXPECT_EQ(m_http.requests().size(), 4u);
  // A full day from midnight lands on the next midnight, 2026-03-06 00:00:00, so the stored
  // 2026-03-05 no longer matches.
  m_clock.advance(24 * 3600);
  Send();
  EXPECT_EQ(m_http.requests().size(), 5u);
  EXPECT_EQ(m_defaults->GetUserDefaultString("kKeyLastHeartbeat_app_used", ""), "2026-03-06");
  // No answer at all stores nothing.
  m_clock.advance(24 * 3600);
  m_http.setResponder([](const HttpRequestSpec&) { return HttpAnswer{}; });
  Send();
  // The clock now stands at 2026-03-07, so a day stored by mistake would show here.
  EXPECT_EQ(m_defaults->GetUserDefaultString("kKeyLastHeartbeat_app_used", ""), "2026-03-06");
}

TEST_F(Heartbeat, OneReportUnderWayAtATime) {
  m_http.setResponder([](const HttpRequestSpec&) { return HttpAnswer{true, 204, "", ""}; });
  // Contexts focused one after another before the first answer is handled.
  m_sender.sendIfDue(m_defaults, "app_used", "Input method activated");
  m_sender.sendIfDue(m_defaults, "app_used", "Input method activated");
  m_sender.sendIfDue(m_defaults, "other_type", "x");
  // The second app_used call adds nothing while the first is unanswered; other_type is tracked
  // apart, which makes two.
  EXPECT_EQ(m_http.requests().size(), 2u);
  m_shell.runPending();
  m_sender.sendIfDue(m_defaults, "app_used", "Input method activated");
  EXPECT_EQ(m_http.requests().size(), 2u);
  // A rejected report may be tried again once its answer was handled.
  m_http.setResponder([](const HttpRequestSpec&) { return HttpAnswer{true, 500, "", ""}; });
  m_clock.advance(24 * 3600);
  m_sender.sendIfDue(m_defaults, "app_used", "Input method activated");
  m_sender.sendIfDue(m_defaults, "app_used", "Input method activated");
  EXPECT_EQ(m_http.requests().size(), 3u);
  m_shell.runPending();
  m_sender.sendIfDue(m_defaults, "app_used", "Input method activated");
  EXPECT_EQ(m_http.requests().size(), 4u);
}

TEST_F(Heartbeat, TheRequest) {
  m_defaults->SetUserDefaultString("kKeyKivraMainVersion", "12.1.10");
  Send();
  ASSERT_EQ(m_http.requests().size(), 1u);
  const HttpRequestSpec request = m_http.requests()[0];
  EXPECT_EQ(request.method, "POST");
  // The configured address ends in a slash, and joining the path must not double it.
  EXPECT_EQ(request.url, "https://activity.example.test/activity/batch");
  EXPECT_EQ(request.timeout.count(), 8000);
  EXPECT_TRUE(request.ignoreCachedData);
  EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"},
                                                                               {"Accept", "application/json"}}));
  const nlohmann::json body = nlohmann::json::parse(request.body);
  EXPECT_EQ(body["product_line"], "tamil");
  EXPECT_EQ(body["client_version"], "12.1.10");
  EXPECT_EQ(body["platform"], "Linux");
  // None stored: one is made and kept for the next reports.
  const std::string id = m_defaults->GetUserDefaultString("kKeyUserId", "");
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(body["user_id"], id);
  ASSERT_EQ(body["events"].size(), 1u);
  EXPECT_EQ(body["events"][0]["activity_type"], "app_used");
  EXPECT_EQ(body["events"][0]["activity_detail"], "Input method activated");
  EXPECT_EQ(body["events"][0]["occurred_at"], "2026-03-05T00:00:00+00:00");
}

TEST_F(Heartbeat, AServiceAddressThatIsNoWebAddressSendsNothing) {
  ActivityHeartbeatSender broken(m_http, m_shell, "not a url");
  broken.sendIfDue(m_defaults, "app_used", "x");
  EXPECT_TRUE(m_http.requests().empty());
  // The scheme counts in any case.
  ActivityHeartbeatSender upperCase(m_http, m_shell, "HTTPS://host/path");
  upperCase.sendIfDue(m_defaults, "app_used", "x");
  // Same store, type and day as the broken sender's call, so a request goes out only if that call
  // left no day stored.
  ASSERT_EQ(m_http.requests().size(), 1u);
  EXPECT_EQ(m_http.requests()[0].url, "HTTPS://host/path/activity/batch");
}

}  // namespace
}  // namespace velmor::ime
