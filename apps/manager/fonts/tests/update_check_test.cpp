// The update check against a stand-in font service: the exact request, the
// input-method settings turned into usage activities, and when the queued
// activities are cleared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "apps/manager/fonts/tests/event_pump.h"
#include "platform/app_group_container.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/captured_log.h"
#include "testing/http_standin.h"
#include "testing/patience.h"
#include "testing/test_support.h"

namespace velmor::fonts {

namespace {

using velmor::testing::HttpStandin;
using velmor::testing::Reply;
using velmor::testing::StandinRequest;

// Gathers six bits per character and emits a byte as soon as eight are waiting; count holds the
// bits left over. "TWE=" gives 19, 22 and 4: after the second there are 12 bits and 'M' comes out,
// after the third 10 and 'a' comes out. The padding '=' is outside the alphabet and ends the loop.
// Bits already emitted stay in the upper part of the word, which the 0xFF mask cuts off.
std::string FromBase64(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    const auto at = kAlphabet.find(c);
    if (at == std::string::npos) break;
    bits = bits << 6 | static_cast<unsigned>(at);
    if ((count += 6) >= 8) out += static_cast<char>(bits >> (count -= 8) & 0xFF);
  }
  return out;
}

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    support::ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
    // The event carries a raw pointer to a response; the handler takes ownership of it, and reset
    // frees the one from the check before.
    m_target.Bind(wxEVT_UPDATE_CHECK_COMPLETE, [this](wxCommandEvent& event) {
      ++m_events;
      m_response.reset(static_cast<UpdateResponse*>(event.GetClientData()));
    });
  }
  void TearDown() override {
    // Lets a server handler that still waits at the gate return at once, not after the full
    // patience.
    m_release = true;
    support::ActivityBatcher::Shutdown();
  }

  // Runs one check with a fresh manager, as the console does.
  void Check(const std::string& userId = "u1") {
    AddOnFontPackManager manager(wxString::FromUTF8(userId), wxString::FromUTF8(m_server.BaseUrl()), "12.1.10", "Linux",
                                 &m_target);
    // The count is taken before the start, so a fixture can run several checks in a row. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test goes on.
    const int before = m_events;
    manager.CheckForUpdatesAsync();
    ASSERT_TRUE(fonts::testing::PumpUntil([&] { return m_events == before + 1; }));
  }
  // The activity types of the batch the last request carried (those made from
  // settings carry the detail "In Input Settings").
  std::vector<std::string> SentActivityTypes() {
    // Looks at the last request alone, so at least one must have arrived. A request without a
    // batch gives an empty list, which the tests use to show that nothing was reported.
    const auto values = m_server.Requests().back().QueryValues();
    std::vector<std::string> types;
    const auto batch = values.find("batch_activities");
    if (batch == values.end()) return types;
    for (const auto& activity : nlohmann::json::parse(FromBase64(batch->second))) {
      // Test_Activity is queued by a test with a detail of its own, so the check of the detail
      // passes over it.
      if (activity["activity_type"] != "Test_Activity") {
        EXPECT_EQ(activity["activity_detail"], "In Input Settings");
      }
      types.push_back(activity["activity_type"]);
    }
    return types;
  }

  // The service answers only once m_release is set (or after the tests'
  // patience); m_answered tells when it did.
  void OpenGate() {
    // To be called before the check starts, since the server's handler reads m_onRequest when the
    // request arrives. The deadline keeps a test that never sets m_release from hanging.
    m_onRequest = [this] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(velmor::testing::kPatienceMs);
      while (!m_release && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      m_answered = true;
    };
  }

  // Both flags are atomic because the server's handler uses them while the test goes on.
  std::atomic<bool> m_release{false};
  std::atomic<bool> m_answered{false};
  std::string m_answer = R"({"success": true, "has_updates": false, "packs": []})";
  int m_status = 200;
  std::function<void()> m_onRequest;
  // Declared after the fields its handler reads, so that it is destroyed before them.
  HttpStandin m_server{[this](const StandinRequest&) {
    if (m_onRequest) m_onRequest();
    return Reply(m_status, m_answer);
  }};
  wxEvtHandler m_target;
  int m_events = 0;
  std::unique_ptr<UpdateResponse> m_response;
  support::KivraUserDefaults m_defaults{velmor::platform::kAppGroupId};
};

TEST_F(UpdateCheck, TheExactRequest) {
  // The id holds characters that must not appear raw in a query: the space becomes %20, the slash
  // %2F, and the ü its two UTF-8 bytes, %C3%BC. No setting has been made and nothing is queued, so
  // the target ends after the platform.
  Check("user 7/ü");
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].method, "GET");
  EXPECT_EQ(m_server.Requests()[0].target,
            "/check_updates.php?user_id=user%207%2F%C3%BC&kivra_version=12.1.10&platform=Linux");
  ASSERT_TRUE(m_response);
  EXPECT_TRUE(m_response->success);
}

TEST_F(UpdateCheck, QueryValuesAreEncoded) {
  EXPECT_EQ(AddOnFontPackManager::UrlEncode("12.1.10"), "12.1.10");
  EXPECT_EQ(AddOnFontPackManager::UrlEncode("Linux"), "Linux");
  EXPECT_EQ(AddOnFontPackManager::UrlEncode(wxString::FromUTF8("a b&c=d~_-.é")), "a%20b%26c%3Dd~_-.%C3%A9");
}

TEST_F(UpdateCheck, ChangedSettingsTravelInTheSameRequest) {
  // Keyboard 7 differs from the logged 3, and the vertical candidates have a value but no logged
  // one. Each gives one activity, which makes the two in the log line below.
  m_defaults.SetUserDefaultInt(support::kKeyLastSetKeyboardId, 7);
  m_defaults.SetUserDefaultInt(support::kKeyLastLoggedKbdLayout, 3);
  m_defaults.SetUserDefaultInt(support::kKeyLastSetVCandidates, 1);
  // The capture has to exist before the check runs, or the line about the batch is missed.
  velmor::testing::CapturedLog err(true);
  Check();
  EXPECT_NE(err.Text().find("Appending batch data to URL (2 activities)"), std::string::npos);
  const std::string target = m_server.Requests().back().target;
  // Searching backwards from position 0 can match only at the start, so 0 means that the target
  // begins with this text.
  EXPECT_EQ(target.rfind("/check_updates.php?user_id=u1&kivra_version=12.1.10&platform=Linux&batch_activities=", 0),
            0u);
  EXPECT_EQ(SentActivityTypes(), (std::vector<std::string>{"Kbd_Set_As_7", "VerticalCandidates_Set_As_1"}));
  // The check has raised the logged values to the set ones, which is why the second check finds no
  // difference.
  EXPECT_EQ(m_defaults.GetUserDefaultInt(support::kKeyLastLoggedKbdLayout, -1), 7);
  EXPECT_EQ(m_defaults.GetUserDefaultInt(support::kKeyLastLoggedVerticalCandidates, -1), 1);
  EXPECT_EQ(support::ActivityBatcher::GetInstance()->GetPendingCount(), 0u);  // the service answered

  Check();  // the same settings: nothing new
  EXPECT_EQ(m_server.Requests().back().QueryValues().count("batch_activities"), 0u);
}

// Zero is a real layout number, so only a negative value may stand for a missing setting. The
// default of -1 in the read below tells a logged 0 from none at all.
TEST_F(UpdateCheck, AFirstLayoutOfZeroIsReported) {
  m_defaults.SetUserDefaultInt(support::kKeyLastSetKeyboardId, 0);
  Check();
  EXPECT_EQ(SentActivityTypes(), (std::vector<std::string>{"Kbd_Set_As_0"}));
  EXPECT_EQ(m_defaults.GetUserDefaultInt(support::kKeyLastLoggedKbdLayout, -1), 0);
}

TEST_F(UpdateCheck, NegativeOrMissingSettingsAreNotReported) {
  // The set value -1 differs from the logged 4, yet it must neither be reported nor replace the 4.
  m_defaults.SetUserDefaultInt(support::kKeyLastSetKeyboardId, -1);
  m_defaults.SetUserDefaultInt(support::kKeyLastLoggedKbdLayout, 4);
  Check();
  EXPECT_TRUE(SentActivityTypes().empty());
  EXPECT_EQ(m_defaults.GetUserDefaultInt(support::kKeyLastLoggedKbdLayout, -1), 4);
  EXPECT_EQ(m_defaults.GetUserDefaultString(support::kKeyLastLoggedDarkMode, "absent"), "absent");
}

// Each row queues one activity and runs a check; pendingAfter is 1 where the batch must be kept
// for another try and 0 where the service has taken it. What decides is whether a well-formed
// answer object came back with status 200, not whether it reports success.
TEST_F(UpdateCheck, TheQueueIsClearedOnlyWhenTheServiceAnswered) {
  struct Case {
    int status;
    std::string answer;
    std::size_t pendingAfter;
  };
  const Case cases[] = {
      {500, R"({"success": true})", 1},                      // no answer at all
      {200, "not json", 1},                                  // no answer object
      {200, "[1, 2]", 1},                                    // not an answer object
      {200, R"({"success": "yes"})", 1},                     // an answer that does not parse
      {200, R"({"error": "busy", "error_code": "E1"})", 0},  // the service's own error: it took the batch
      {200, R"({"success": true})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Rows that keep their activity would otherwise pass it on to the next row, and the counts
    // would grow.
    support::ActivityBatcher::GetInstance()->ClearPendingActivities();
    support::AddActivityToBatcher("Test_Activity", "detail");
    m_status = c.status;
    m_answer = c.answer;
    Check();
    EXPECT_EQ(support::ActivityBatcher::GetInstance()->GetPendingCount(), c.pendingAfter);
    // Shows that the batch did travel, so a pending count of 1 means kept after sending, not never
    // sent.
    EXPECT_FALSE(SentActivityTypes().empty());
  }
}

TEST_F(UpdateCheck, AnActivityQueuedDuringTheRequestStays) {
  support::AddActivityToBatcher("Before", "");
  // Runs while the request is under way, when the batch with "Before" has already been built.
  // Clearing the whole queue afterwards would lose "During", which was never sent; only the
  // activities that were sent may go.
  m_onRequest = [] { support::AddActivityToBatcher("During", ""); };  // a download thread, say
  Check();
  const auto pending = support::ActivityBatcher::GetInstance()->LoadPendingActivities();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].activityType, "During");
}

TEST_F(UpdateCheck, TheCallerGoesOnWhileTheServiceTakesItsTime) {
  OpenGate();
  AddOnFontPackManager manager("u1", wxString::FromUTF8(m_server.BaseUrl()), "12.1.10", "Linux", &m_target);
  manager.CheckForUpdatesAsync();
  // The gate is still closed here, so neither an answer nor an event can exist yet. Setting
  // m_release any earlier would make these two checks meaningless.
  EXPECT_FALSE(m_answered) << "the caller was held until the service answered";
  EXPECT_EQ(m_events, 0);
  m_release = true;
  ASSERT_TRUE(fonts::testing::PumpUntil([&] { return m_events == 1; }));
  ASSERT_TRUE(m_response);
  EXPECT_TRUE(m_response->success);
}

TEST_F(UpdateCheck, AStoppedCheckEndsWithoutTheAnswerAndReportsNothing) {
  support::AddActivityToBatcher("Waiting", "");
  OpenGate();
  auto manager = std::make_unique<AddOnFontPackManager>("u1", wxString::FromUTF8(m_server.BaseUrl()), "12.1.10",
                                                        "Linux", &m_target);
  manager->CheckForUpdatesAsync();
  // Waits until the request has reached the server, so that the stop meets a check in progress and
  // not one that has yet to begin.
  ASSERT_TRUE(fonts::testing::PumpUntil([&] { return m_server.Requests().size() == 1; }));
  manager->StopDownloads();
  manager.reset();  // waits for the check's thread, which stops at once
  // The destructor has returned with the gate still closed, so it did not wait for the service.
  EXPECT_FALSE(m_answered);
  m_release = true;
  // The condition is never true, so this pumps for the whole 200 ms and gives a stray event the
  // time to show up.
  fonts::testing::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(m_events, 0);
  EXPECT_EQ(support::ActivityBatcher::GetInstance()->GetPendingCount(), 1u);  // not sent: kept for the next check
}

TEST_F(UpdateCheck, DestroyingTheManagerWaitsForItsCheck) {
  support::AddActivityToBatcher("Sent", "");
  // Long enough for the manager to reach the end of its scope while the request is still open; its
  // destructor then has to wait for the answer.
  m_onRequest = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  {
    AddOnFontPackManager manager("u1", wxString::FromUTF8(m_server.BaseUrl()), "12.1.10", "Linux", &m_target);
    manager.CheckForUpdatesAsync();
  }
  // The answer came and the batch it carried was cleared, but nobody is told.
  EXPECT_EQ(support::ActivityBatcher::GetInstance()->GetPendingCount(), 0u);
  fonts::testing::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(m_events, 0);
}

TEST_F(UpdateCheck, FailuresStillReachTheTarget) {
  // The body is still the default successful answer, but with status 404 it is not used, and the
  // check reports an empty response.
  m_status = 404;
  Check();
  ASSERT_TRUE(m_response);
  EXPECT_FALSE(m_response->success);
  EXPECT_EQ(m_response->error, "Empty response from server");
}

TEST_F(UpdateCheck, WithoutATargetTheEventsStayWithTheManager) {
  // With a null target the manager itself receives the event, so the handler is bound to it. The
  // fixture's handler does not run here, and this one has to free the response.
  AddOnFontPackManager manager("u", wxString::FromUTF8(m_server.BaseUrl()), "12.1.10", "Linux", nullptr);
  bool seen = false;
  manager.Bind(wxEVT_UPDATE_CHECK_COMPLETE, [&](wxCommandEvent& event) {
    delete static_cast<UpdateResponse*>(event.GetClientData());
    seen = true;
  });
  manager.CheckForUpdatesAsync();
  EXPECT_TRUE(fonts::testing::PumpUntil([&] { return seen; }));
}

TEST(ServiceAddress, ASettingWithTheMakersAddressAsDefault) {
  unsetenv("VELMOR_FONT_SERVICE_URL");
  const wxString builtIn = AddOnFontPackManager::API_URL();
  EXPECT_TRUE(builtIn.StartsWith("https://"));
  EXPECT_TRUE(builtIn.EndsWith("/ptvr_fonts"));
  // The address is read from the environment at each call, so the change is seen within the same
  // process. The trailing slash is dropped, which lets a path such as "/check_updates.php" be
  // added without doubling it.
  setenv("VELMOR_FONT_SERVICE_URL", "http://127.0.0.1:9/ptvr_fonts/", 1);
  EXPECT_EQ(AddOnFontPackManager::API_URL(), "http://127.0.0.1:9/ptvr_fonts");
  EXPECT_EQ(AddOnFontPackManager::GetPlatformString(), "Linux");
}

}  // namespace

}  // namespace velmor::fonts
