// The controller's platform parts: the app-group bridge, the standard
// preferences over a suite, and the daily report through libcurl to a
// stand-in service on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "ime/controller/ActivityHeartbeatSender.h"
#include "ime/controller/headless/HeadlessShell.h"
#include "ime/services/CurlHttpClient.h"
#include "ime/services/KivraUserDefaultsBridge.h"
#include "ime/services/PreferencesSuiteStorage.h"
#include "platform/app_group_container.h"
#include "platform/preferences_suite.h"
#include "shared/support/ActivityHeartbeat.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/captured_log.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"

namespace velmor::ime {
namespace {

// Frees the copy the string getter hands over; a null would show as "(null)" and so fail a
// comparison with the empty string.
std::string Take(char* copy) {
  std::string text = copy ? copy : "(null)";
  std::free(copy);
  return text;
}

TEST(AppGroupBridge, PlainFunctionsAreNullSafe) {
  void* handle = KivraUserDefaults_Create("group.com.velmor.kivra");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(KivraUserDefaults_Create(nullptr), nullptr);
  EXPECT_EQ(Take(KivraUserDefaults_GetString(handle, "absent", nullptr)), "");
  EXPECT_EQ(Take(KivraUserDefaults_GetString(handle, "absent", "d")), "d");
  EXPECT_EQ(KivraUserDefaults_GetInt(handle, "absent", 7), 0);  // an absent key reads 0 while the store is open
  KivraUserDefaults_SetString(handle, "name", "வணக்கம்");
  KivraUserDefaults_SetInt(handle, "number", -5);
  EXPECT_EQ(Take(KivraUserDefaults_GetString(handle, "name", "")), "வணக்கம்");
  EXPECT_EQ(KivraUserDefaults_GetInt(handle, "number", 0), -5);
  EXPECT_EQ(Take(KivraUserDefaults_GetString(nullptr, "name", "d")), "d");
  EXPECT_EQ(Take(KivraUserDefaults_GetString(handle, nullptr, nullptr)), "");
  EXPECT_EQ(KivraUserDefaults_GetInt(nullptr, "number", 7), 7);
  EXPECT_EQ(KivraUserDefaults_GetInt(handle, nullptr, 7), 7);
  // These three calls must be ignored without a crash; "name" is read back at the end of the test.
  KivraUserDefaults_SetString(nullptr, "name", "x");
  KivraUserDefaults_SetString(handle, "name", nullptr);
  KivraUserDefaults_SetInt(nullptr, "number", 1);
  KivraUserDefaults_Destroy(handle);
  KivraUserDefaults_Destroy(nullptr);

  // The object writes where the other programs of the suite read.
  std::shared_ptr<KivraUserDefaultsHandle> defaults = KivraUserDefaultsHandle::Open("group.com.velmor.kivra");
  ASSERT_TRUE(defaults);
  defaults->SetUserDefaultInt("kKeyLastSetKeyboardId", 4);
  EXPECT_EQ(support::KivraUserDefaults(velmor::platform::kAppGroupId).GetUserDefaultInt("kKeyLastSetKeyboardId", -1),
            4);
  // Written through the first handle, destroyed since: the value lives in the store, not in a
  // handle. It also shows that the null value above did not overwrite it.
  EXPECT_EQ(defaults->GetUserDefaultString("name", ""), "வணக்கம்");
}

TEST(AppGroupBridge, ApplicationSupportFolder) {
  const auto first = getAppGroupApplicationSupportDirectory();
  ASSERT_TRUE(first);
  EXPECT_TRUE(std::filesystem::is_directory(*first));
  EXPECT_TRUE(first->ends_with("group.com.velmor.kivra/Library/Application Support"));
  EXPECT_EQ(getAppGroupApplicationSupportDirectory(), first);  // existing folders are fine
  // A container that cannot hold the folder.
  const auto blocked = velmor::testing::MakeTempDir("blocked");
  // A plain file takes the name the container folder would need, so the folders below it cannot be
  // created.
  velmor::testing::WriteFile(blocked / "group.com.velmor.kivra", "a file");
  // Kept as a std::string because setenv may invalidate the pointer getenv returned; the variable
  // must already be set, as a std::string cannot be made from null.
  const std::string saved = std::getenv("XDG_DATA_HOME");
  setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  velmor::testing::CapturedLog out(true);
  EXPECT_FALSE(getAppGroupApplicationSupportDirectory().has_value());
  EXPECT_NE(out.Problems().find("Error creating Application Support directory: "), std::string::npos);
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(StandardPreferences, ReadsWritesAndSeesOtherWriters) {
  PreferencesSuiteStorage storage;
  EXPECT_FALSE(storage.get("spaceCommitsBestWord").has_value());
  storage.set("spaceCommitsBestWord", false);
  storage.set("keyboardLayout", std::string("Tamil99"));
  // The set() calls before cleared the stamp, so this lookup reloads the values from the suite.
  EXPECT_EQ(storage.get("spaceCommitsBestWord"), SettingValue(false));
  EXPECT_EQ(storage.get("keyboardLayout"), SettingValue(std::string("Tamil99")));
  auto other = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
  ASSERT_TRUE(other);
  // The second suite object plays the other program. "Velmor Bamini" is 13 characters against 7 in
  // "Tamil99", so the file's size changes and the copy is reloaded even if the file time stays
  // equal.
  ASSERT_TRUE(other->Set("keyboardLayout", std::string("Velmor Bamini")));
  EXPECT_EQ(storage.get("keyboardLayout"), SettingValue(std::string("Velmor Bamini")));
  ASSERT_TRUE(other->Set("candidateWindowSize", std::string("large")));
  EXPECT_EQ(storage.get("candidateWindowSize"), SettingValue(std::string("large")));
  // A name the platform refuses leaves the storage without a suite, and get() then answers with no
  // value.
  EXPECT_EQ(PreferencesSuiteStorage("no/such suite").get("keyboardLayout"), std::nullopt);
}

class HeartbeatOverHttp : public ::testing::Test {
 protected:
  // Sends and waits for the answer; the day, if stored, is stored now.
  void Send(const std::string& type) {
    {
      // The sender is declared after the client it uses, so it is destroyed first; the client's
      // destructor then waits for the request.
      CurlHttpClient http;
      ActivityHeartbeatSender sender(http, m_shell, m_server.BaseUrl());
      sender.sendIfDue(m_defaults, type, "Input method activated");
    }  // the client waits for its request
    // Runs what the answer left on the shell's queue, by now without sender or client; before this
    // call no day can be relied on.
    m_shell.runPending();
  }
  std::string StoredDay(const std::string& type) {
    return m_defaults->GetUserDefaultString(support::ActivityHeartbeat::ThrottleKey(type), "");
  }

  // Declared before the server, whose handler reads it for each request: it is ready when the
  // server starts, and a test can change the answer between two sends.
  int m_status = 200;
  velmor::testing::HttpStandin m_server{
      [this](const velmor::testing::StandinRequest&) { return velmor::testing::Reply(m_status, "{}"); }};
  headless::HeadlessShell m_shell;
  std::shared_ptr<KivraUserDefaultsHandle> m_defaults = KivraUserDefaultsHandle::Open("group.com.velmor.kivra");
};

TEST_F(HeartbeatOverHttp, StoresTheDayOnA2xxAnswerOnly) {
  m_defaults->SetUserDefaultString("kKeyUserId", "user-7");
  m_status = 500;
  Send("app_used");
  EXPECT_EQ(StoredDay("app_used"), "");
  m_status = 201;
  Send("app_used");
  EXPECT_EQ(StoredDay("app_used"), support::ActivityHeartbeat::TodayString());
  Send("app_used");         // done for today
  Send("settings_opened");  // another type is throttled apart
  EXPECT_EQ(StoredDay("settings_opened"), support::ActivityHeartbeat::TodayString());

  const auto requests = m_server.Requests();
  // Four sends, three requests: the 500 stored no day, so the second "app_used" went out and got
  // 201; the third was held back by that day; "settings_opened" has a day of its own.
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/activity/batch");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_EQ(request.headers.at("accept"), "application/json");
  }
  const nlohmann::json body = nlohmann::json::parse(requests[0].body);
  EXPECT_EQ(body["platform"], "Linux");
  EXPECT_EQ(body["product_line"], "tamil");
  EXPECT_EQ(body["user_id"], "user-7");
  EXPECT_EQ(body["client_version"], "");
  EXPECT_EQ(body["events"][0]["activity_type"], "app_used");
  EXPECT_EQ(nlohmann::json::parse(requests[2].body)["events"][0]["activity_type"], "settings_opened");
}

// Requests held (while the input method starts) go out when released, in
// their order; those still held when the client ends are dropped unsent.
TEST_F(HeartbeatOverHttp, HeldRequestsGoOutWhenReleasedAndAreDroppedAtTheEnd) {
  {
    CurlHttpClient http;
    http.hold();
    ActivityHeartbeatSender sender(http, m_shell, m_server.BaseUrl());
    sender.sendIfDue(m_defaults, "app_used", "Input method activated");
    sender.sendIfDue(m_defaults, "settings_opened", "Settings opened");
    m_shell.runPending();
    EXPECT_TRUE(m_server.Requests().empty());
    http.release();
  }  // the client waits for its requests
  m_shell.runPending();
  EXPECT_EQ(StoredDay("app_used"), support::ActivityHeartbeat::TodayString());
  EXPECT_EQ(StoredDay("settings_opened"), support::ActivityHeartbeat::TodayString());
  ASSERT_EQ(m_server.Requests().size(), 2u);

  {
    CurlHttpClient http;
    http.hold();
    ActivityHeartbeatSender sender(http, m_shell, m_server.BaseUrl());
    // A type not used in the first block, so the day stored there cannot be what keeps this
    // request back.
    sender.sendIfDue(m_defaults, "held_at_the_end", "x");
  }
  m_shell.runPending();
  // Still the two from the first block, as the server outlives both clients.
  EXPECT_EQ(m_server.Requests().size(), 2u);
  EXPECT_EQ(StoredDay("held_at_the_end"), "");
}

// At the program's end the client is finished before the parts a completion
// reaches go: a request on its way is answered then, one sent later is
// dropped unsent.
TEST_F(HeartbeatOverHttp, FinishingAnswersTheRequestOnItsWayAndSendsNoMore) {
  CurlHttpClient http;
  ActivityHeartbeatSender sender(http, m_shell, m_server.BaseUrl());
  sender.sendIfDue(m_defaults, "on_its_way", "x");
  // Called explicitly while the client still exists, so a later send can be tried on a finished
  // client.
  http.finish();
  m_shell.runPending();
  EXPECT_EQ(StoredDay("on_its_way"), support::ActivityHeartbeat::TodayString());
  sender.sendIfDue(m_defaults, "after_the_end", "x");
  // Rules out that the request is merely held: releasing the client does not send it either.
  http.release();
  m_shell.runPending();
  EXPECT_EQ(StoredDay("after_the_end"), "");
  EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(HeartbeatOverHttp, NoAnswerStoresNothing) {
  {
    CurlHttpClient http;
    ActivityHeartbeatSender sender(http, m_shell, "http://127.0.0.1:1");  // nothing listens there
    sender.sendIfDue(m_defaults, "no_answer", "x");
  }
  m_shell.runPending();
  // Without an answer the type stays due, so a later attempt may send it again.
  EXPECT_EQ(StoredDay("no_answer"), "");
}

}  // namespace
}  // namespace velmor::ime
