/*
 * Tests the usage queue from end to end: records are appended through the batcher, kept as one
 * JSON array under a preferences key, handed out as a Base64 URL parameter and removed once sent.
 * The ActivityTest fixture gives each test an empty preferences folder, a fixed clock and UTC, and
 * shuts the batcher down before and after. A test must therefore call Initialize before it can
 * expect anything to be stored. Some tests look at the raw stored text and the log lines too, so
 * their wording counts as behaviour here. The last two let threads and then processes append at
 * the same time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "platform/app_group_container.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/tests/activity_test_support.h"

namespace velmor::support {

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using velmor::support::testing::ActivityTest;
using velmor::support::testing::LogLinesOf;
using velmor::support::testing::StartsWith;
using velmor::support::testing::StoredQueue;
using velmor::support::testing::StoreQueue;

// A complete record with its five fields, put beside broken items to show whether those spoil
// their neighbours.
constexpr char kValid[] =
    R"({"activity_detail":"d","activity_type":"t","platform":"Linux","timestamp":"2025-01-01 10:00:00","user_id":"u"})";

// The timestamp is not passed in: the record takes it from the fixture's fixed clock, which is why
// the tests can compare whole stored texts.
ActivityLog Record(const std::string& type, const std::string& detail = "In Input Settings") {
  return ActivityLog("u-42", type, detail, "Linux");
}

// Decodes a URL query value as a standard query decoder does ("+" is a blank).
std::string QueryDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      // "%2b" becomes the byte 0x2B, "+", and i then skips the two digits. A "%" with fewer than
      // two characters after it is copied as it stands.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Gathers six bits for each letter and gives out a byte as soon as eight are there. "W3s=" is 22,
// 55, 44: after two letters the 12 bits give 91, "[", and 4 stay; the third makes them 10 and
// gives 123, "{"; the last 2 bits are padding and are dropped. Older bits stay in the buffer above
// those in use, so the mask with 0xFF is needed.
std::string Base64Decode(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    buffer = buffer << 6 | static_cast<unsigned>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(buffer >> bits & 0xFF);
    }
  }
  return out;
}

// Callers need no null check: before Initialize, GetInstance logs a line and returns an object
// that stores and counts nothing. StoredQueue gives nullopt here because the key was never
// written, which differs from the empty string that clearing leaves.
TEST_F(ActivityTest, InertBeforeInitialize) {
  ActivityBatcher* inert = nullptr;
  const auto lines = LogLinesOf([&] { inert = ActivityBatcher::GetInstance(); });
  EXPECT_THAT(lines, ElementsAre("ActivityBatcher not initialized. Call Initialize() first."));
  ASSERT_NE(inert, nullptr);
  inert->AddActivity(Record("Kbd_Set_As_2"));
  EXPECT_EQ(StoredQueue(), std::nullopt);
  EXPECT_EQ(inert->GetPendingCount(), 0u);
  EXPECT_FALSE(inert->ShouldSendBatch());
  EXPECT_EQ(inert->GetBatchAsUrlParameter(), "");
  AddActivityToBatcher("Kbd_Set_As_2", "In Input Settings");
  EXPECT_EQ(StoredQueue(), std::nullopt);
}

TEST_F(ActivityTest, LifecycleAndLogLines) {
  auto lines = LogLinesOf([] {
    ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
    ActivityBatcher::Initialize("other.group");  // a second call does nothing
  });
  // One line for two calls, naming the first group, shows that the second call changed nothing.
  EXPECT_THAT(lines, ElementsAre("ActivityBatcher initialized with app group: group.com.velmor.kivra"));
  ActivityBatcher* live = ActivityBatcher::GetInstance();
  EXPECT_EQ(live->GetPendingCount(), 0u);
  EXPECT_EQ(live->GetBatchAsUrlParameter(), "");

  lines = LogLinesOf([&] { live->AddActivity(Record("Kbd_Set_As_2")); });
  EXPECT_THAT(lines, ElementsAre("Added activity: Kbd_Set_As_2 - In Input Settings (batch size: 1)"));

  lines = LogLinesOf([] { ActivityBatcher::Shutdown(); });
  EXPECT_THAT(lines, ElementsAre("ActivityBatcher shutting down"));
  // The queue outlives the object; the inert queue writes nothing more.
  ActivityBatcher::GetInstance()->AddActivity(Record("Other"));
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  EXPECT_EQ(ActivityBatcher::GetInstance()->GetPendingCount(), 1u);
}

TEST_F(ActivityTest, OneRecordStoredFormAndUrlParameter) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  // The detail is chosen so that its Base64 text contains "+", "/" and a closing "=", the three
  // characters that must not appear bare in the query value.
  batcher->AddActivity(Record("Kbd_Set_As_2", "Pack ~?> ok?"));
  const std::string json = R"([{"activity_detail":"Pack ~?> ok?","activity_type":"Kbd_Set_As_2","platform":"Linux",)"
                           R"("timestamp":"2025-01-31 14:05:09","user_id":"u-42"}])";
  EXPECT_EQ(StoredQueue(), json);

  const std::string base64 =
      "W3siYWN0aXZpdHlfZGV0YWlsIjoiUGFjayB+Pz4gb2s/IiwiYWN0aXZpdHlfdHlwZSI6IktiZF9TZXRfQXNfMiIsInBsYXRmb3JtIjoiTGlu"
      "dXgiLCJ0aW1lc3RhbXAiOiIyMDI1LTAxLTMxIDE0OjA1OjA5IiwidXNlcl9pZCI6InUtNDIifV0=";
  std::string parameter;
  const auto lines = LogLinesOf([&] { parameter = batcher->GetBatchAsUrlParameter(); });
  ASSERT_TRUE(StartsWith(parameter, "batch_activities="));
  // 17 is the length of "batch_activities=", so the rest is the encoded value alone.
  const std::string value = parameter.substr(17);
  // "+", "/" and "=" are percent-encoded, so a query decoder gives back the
  // exact Base64 text.
  EXPECT_EQ(value.find_first_of("+/="), std::string::npos);
  EXPECT_EQ(QueryDecode(value), base64);
  EXPECT_EQ(value, ActivityBatcher::UrlEncode(base64));
  // Only the last line is compared, since the call may log others before its summary.
  EXPECT_EQ(lines.back(),
            "Generated batch URL parameter for 1 activities (" + std::to_string(parameter.size()) + " chars)");
  EXPECT_EQ(StoredQueue(), json);  // reading the parameter changes nothing
  EXPECT_EQ(batcher->GetPendingCount(), 1u);
}

TEST_F(ActivityTest, TamilTextAndEmptyDetailRoundTrip) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  batcher->AddActivity(ActivityLog("பயனர்", "font_pack_downloaded", "", "Linux"));
  const std::string stored = *StoredQueue();
  EXPECT_NE(stored.find(R"("activity_detail":"")"), std::string::npos);
  EXPECT_NE(stored.find("\"பயனர்\""), std::string::npos);  // UTF-8, not \u escapes
  const auto loaded = batcher->LoadPendingActivities();
  ASSERT_EQ(loaded.size(), 1u);
  // The record compared with is built later than the stored one, but the fixed clock gives both
  // the same time.
  EXPECT_EQ(loaded[0], ActivityLog("பயனர்", "font_pack_downloaded", "", "Linux"));
  const std::string parameter = batcher->GetBatchAsUrlParameter();
  // Undoing the percent-encoding and then the Base64 must give back the stored text byte for byte,
  // multi-byte letters included.
  EXPECT_EQ(Base64Decode(QueryDecode(parameter.substr(17))), stored);
}

// The table sets how much of a damaged queue survives. Text that does not parse, comments
// included, or that is no array gives no records and one error line. An item that is no object or
// lacks a required field is skipped, and reading goes on. A field of the wrong type ends the
// reading: of two valid records around such an item, one comes back. A missing activity_detail is
// no error.
TEST_F(ActivityTest, BrokenStoredQueues) {
  struct Case {
    std::string stored;
    size_t records;
    std::vector<std::string> errors;  // log lines other than the debug summary, in order
  };
  const std::string missingPlatform = R"({"activity_type":"t","timestamp":"x","user_id":"u"})";
  const std::string numberPlatform =
      R"({"activity_detail":"d","activity_type":"t","platform":5,"timestamp":"x","user_id":"u"})";
  const std::string noDetail = R"({"activity_type":"t","platform":"Linux","timestamp":"x","user_id":"u"})";
  const Case cases[] = {
      {"", 0, {}},
      {"[]", 0, {}},
      {"{}", 0, {"JSON data is not an array"}},
      {"not json", 0, {"JSON parse error: "}},
      {"[/* comment */]", 0, {"JSON parse error: "}},
      {std::string("[1,") + missingPlatform + "," + kValid + "]",
       1,
       {"JSON array item is not an object", "JSON activity missing required fields"}},
      {std::string("[") + kValid + "," + numberPlatform + "," + kValid + "]", 1, {"JSON type error: "}},
      {"[" + noDetail + "]", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<ActivityLog> records;
    auto lines = LogLinesOf([&] { records = ActivityBatcher::DeserializeActivitiesFromJson(c.stored); });
    EXPECT_EQ(records.size(), c.records);
    std::erase_if(lines, [](const std::string& l) { return StartsWith(l, "Successfully deserialized"); });
    // The sizes must agree before the loop uses one index for both lists. The table holds just the
    // beginnings of the lines, as the parser's own message may follow.
    ASSERT_EQ(lines.size(), c.errors.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(StartsWith(lines[i], c.errors[i])) << lines[i];
  }
  EXPECT_EQ(ActivityBatcher::DeserializeActivitiesFromJson("[" + noDetail + "]")[0].activityDetail, "");
}

// Reading a queue that does not parse counts as reading an empty one, so the next append starts a
// new array over it. The old text is not kept, and the queue works again from then on.
TEST_F(ActivityTest, UnreadableQueueIsReplacedByTheNextAppend) {
  StoreQueue("{broken");
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  EXPECT_EQ(batcher->GetPendingCount(), 0u);
  EXPECT_EQ(batcher->GetBatchAsUrlParameter(), "");
  batcher->AddActivity(Record("t"));
  EXPECT_EQ(batcher->GetPendingCount(), 1u);
  EXPECT_EQ(StoredQueue()->front(), '[');
}

// Pins both sides of the limit: nine records are not enough, the tenth is.
TEST_F(ActivityTest, ShouldSendBatchFromTenRecords) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  for (int i = 0; i < 9; ++i) batcher->AddActivity(Record("t" + std::to_string(i)));
  EXPECT_EQ(batcher->GetPendingCount(), 9u);
  EXPECT_FALSE(batcher->ShouldSendBatch());
  batcher->AddActivity(Record("t9"));
  EXPECT_TRUE(batcher->ShouldSendBatch());
}

TEST_F(ActivityTest, LongParameterIsOnlyWarnedAbout) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  // Each record takes more than 160 characters of JSON, so 20 make over 3200 before Base64 adds a
  // third.
  for (int i = 0; i < 20; ++i) batcher->AddActivity(Record("Launch_Dictionary", std::string(40, 'x')));
  std::string parameter;
  const auto lines = LogLinesOf([&] { parameter = batcher->GetBatchAsUrlParameter(); });
  ASSERT_GT(parameter.size(), 2000u);
  EXPECT_THAT(lines, ::testing::Contains("Batch URL parameter too long (" + std::to_string(parameter.size()) +
                                         " chars), sending anyway"));
}

// GetBatchAsUrlParameter and ClearPendingActivities work as a pair: the first remembers which
// records it handed out, the second takes those from the stored queue. A record added while the
// request runs was not sent, so it must stay for the next batch; emptying the whole queue here
// would lose it.
TEST_F(ActivityTest, ClearingRemovesOnlyTheRecordsSent) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  batcher->AddActivity(Record("first"));
  batcher->AddActivity(Record("second"));
  ASSERT_FALSE(batcher->GetBatchAsUrlParameter().empty());
  batcher->AddActivity(Record("during the request"));
  const auto lines = LogLinesOf([&] { batcher->ClearPendingActivities(); });
  EXPECT_EQ(lines.back(), "Cleared 2 pending activities");
  const auto rest = batcher->LoadPendingActivities();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].activityType, "during the request");

  // Identical records: exactly as many are removed as were sent.
  batcher->AddActivity(Record("during the request"));
  // Two equal records are handed out, a third joins them, and clearing takes two of the three. The
  // fixed clock makes them equal down to the timestamp, so removing every match instead of
  // counting would leave none.
  ASSERT_FALSE(batcher->GetBatchAsUrlParameter().empty());
  batcher->AddActivity(Record("during the request"));
  batcher->ClearPendingActivities();
  EXPECT_EQ(batcher->GetPendingCount(), 1u);

  // Everything sent: the key holds the empty string, not "[]".
  ASSERT_FALSE(batcher->GetBatchAsUrlParameter().empty());
  batcher->ClearPendingActivities();
  EXPECT_EQ(StoredQueue(), "");
}

// With no batch handed out there is nothing to match against, so clearing drops both records. The
// key stays, holding the empty string.
TEST_F(ActivityTest, ClearingWithoutABatchHandedOutEmptiesTheQueue) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  ActivityBatcher* batcher = ActivityBatcher::GetInstance();
  batcher->AddActivity(Record("a"));
  batcher->AddActivity(Record("b"));
  batcher->ClearPendingActivities();
  EXPECT_EQ(StoredQueue(), "");
  EXPECT_EQ(batcher->GetPendingCount(), 0u);
}

TEST_F(ActivityTest, AddActivityToBatcherStampsUserPlatformAndTime) {
  // Stored first, because the record is to carry the id found in the preferences.
  KivraUserDefaults(velmor::platform::kAppGroupId).SetUserDefaultString(kKeyUserId, "user-7");
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  // In a POSIX time zone a minus sign means east of Greenwich: this zone is 5:30 ahead of UTC, so
  // 14:05:09 becomes 19:35:09.
  velmor::support::testing::SetTimeZone("IST-5:30");
  AddActivityToBatcher("DarkMode_Set_As_1", "In Input Settings");
  const auto records = ActivityBatcher::GetInstance()->LoadPendingActivities();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].userId, "user-7");
  EXPECT_EQ(records[0].activityType, "DarkMode_Set_As_1");
  EXPECT_EQ(records[0].activityDetail, "In Input Settings");
  EXPECT_EQ(records[0].platform, "Linux");
  EXPECT_EQ(records[0].timestamp, "2025-01-31 19:35:09");  // local time
}

TEST_F(ActivityTest, UrlEncode) {
  EXPECT_EQ(ActivityBatcher::UrlEncode("aZ09-._~"), "aZ09-._~");
  // Encoding goes byte by byte with lower-case digits, and a blank becomes "%20", not "+". The
  // byte 0xE0 is negative where char is signed; without a cast to unsigned it would print as more
  // than two digits.
  EXPECT_EQ(ActivityBatcher::UrlEncode("a b+/=\xE0"), "a%20b%2b%2f%3d%e0");
  EXPECT_EQ(ActivityBatcher::UrlEncode(""), "");
}

// An append reads the stored array, adds to it and writes it back. If two threads could interleave
// these steps, one record would overwrite another and fewer than 8 x 100 would remain.
TEST_F(ActivityTest, ConcurrentAppendsFromThreadsKeepEveryRecord) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i)
        ActivityBatcher::GetInstance()->AddActivity(Record("thread" + std::to_string(t), std::to_string(i)));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto records = ActivityBatcher::GetInstance()->LoadPendingActivities();
  ASSERT_EQ(records.size(), 800u);
  // Each thread's records keep their order.
  std::map<std::string, int> next;
  // A new map entry starts at 0, so the first record of a thread must have detail "0", the next
  // "1", and so on. How the threads' records mix is left open.
  for (const auto& r : records) EXPECT_EQ(r.activityDetail, std::to_string(next[r.activityType]++));
}

// The same promise between processes, where a mutex in one program's memory would not help: 2
// children and the parent add 100 records each, which must make 300.
TEST_F(ActivityTest, ConcurrentAppendsFromProcessesKeepEveryRecord) {
  ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < 100; ++i) AddActivityToBatcher("process" + std::to_string(p), std::to_string(i));
      // _exit leaves without running the exit handlers and static destructors copied from the
      // parent, and keeps the child from going on with the remaining tests.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (int i = 0; i < 100; ++i) AddActivityToBatcher("parent", std::to_string(i));
  // The children must have ended before the count, or records still on their way would be missing.
  // The exit status reveals a child that crashed; a record lost without a crash shows in the
  // total.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(ActivityBatcher::GetInstance()->GetPendingCount(), 300u);
}

}  // namespace

}  // namespace velmor::support
