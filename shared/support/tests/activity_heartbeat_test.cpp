/*
 * Checks the parts a usage report is made of: the key that holds the last day sent, the decision
 * whether to send today, the local time with its offset, and the JSON body. Nothing is sent; the
 * functions are called directly. The tests that depend on time use the ActivityTest fixture for
 * its clock and zone, the others are plain. A small check of padInputHex is here too.
 */
#include <gtest/gtest.h>

#include "shared/support/ActivityHeartbeat.h"
#include "shared/support/SupportHelpers.h"
#include "shared/support/tests/activity_test_support.h"

namespace velmor::support {

namespace {

using velmor::support::testing::ActivityTest;
using velmor::support::testing::kFixedTime;
using velmor::support::testing::SetTimeZone;

TEST(ActivityHeartbeat, ThrottleKey) {
  EXPECT_EQ(ActivityHeartbeat::ThrottleKey("app_used"), "kKeyLastHeartbeat_app_used");
  EXPECT_EQ(ActivityHeartbeat::ThrottleKey(""), "kKeyLastHeartbeat_");
}

TEST_F(ActivityTest, TodayAndWhetherToSend) {
  EXPECT_EQ(ActivityHeartbeat::TodayString(), "2025-01-31");
  EXPECT_TRUE(ActivityHeartbeat::ShouldSendToday(""));
  EXPECT_FALSE(ActivityHeartbeat::ShouldSendToday(ActivityHeartbeat::TodayString()));
  EXPECT_TRUE(ActivityHeartbeat::ShouldSendToday("2025-01-30"));
  // The days are compared as exact text: whatever differs from today's string, even by a blank,
  // means send.
  EXPECT_TRUE(ActivityHeartbeat::ShouldSendToday("2025-01-31 "));
  // Fifteen hours west of UTC, 14:05 on the 31st is 23:05 on the 30th.
  SetTimeZone("<-15>15");  // still the 30th there
  EXPECT_EQ(ActivityHeartbeat::TodayString(), "2025-01-30");
}

// The offset must take the date into account. At 01:00 UTC on 1 January it is 22:00 in the
// "<-03>3" zone; the hours alone would suggest +21:00 instead of -03:00.
TEST_F(ActivityTest, NowRfc3339InTimeZones) {
  struct Case {
    const char* tz;
    std::time_t utc;
    const char* expected;
  };
  const Case cases[] = {
      {"UTC0", kFixedTime, "2025-01-31T14:05:09+00:00"},
      {"IST-5:30", kFixedTime, "2025-01-31T19:35:09+05:30"},
      {"<-03>3", kFixedTime, "2025-01-31T11:05:09-03:00"},
      // 22:00 local on 31 December, the UTC date already in the next year.
      {"<-03>3", 1767229200, "2025-12-31T22:00:00-03:00"},
      // Local time already in the next year, UTC still in the old one.
      {"<+14>-14", 1767182400, "2026-01-01T02:00:00+14:00"},
      // A day boundary inside the year, both ways.
      {"<+0530>-5:30", 1751313600, "2025-07-01T01:30:00+05:30"},
      {"<-0930>9:30", 1767229200, "2025-12-31T15:30:00-09:30"},
      // Daylight saving time in a zone given by rule.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1751313600, "2025-06-30T22:00:00+02:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    SetTimeZone(c.tz);
    // The clock refers to the table's row, so it may be used only while this body runs; TearDown
    // removes it.
    velmor::support::SetClockForTesting([&c] { return c.utc; });
    EXPECT_EQ(ActivityHeartbeat::NowRfc3339(), c.expected);
  }
}

// The body is compared as text: keys in alphabetical order, no blanks between them, quotes escaped
// and Tamil letters left as UTF-8.
TEST(ActivityHeartbeat, RequestBody) {
  const ActivityHeartbeat::Envelope envelope{"kivra", "12.1.10", "Linux", "sys-1", "user-1"};
  EXPECT_EQ(
      ActivityHeartbeat::BuildRequestBody(envelope, "app_used", "Input method activated", "2025-01-31T14:05:09+05:30"),
      R"({"client_version":"12.1.10","events":[{"activity_detail":"Input method activated",)"
      R"("activity_type":"app_used","occurred_at":"2025-01-31T14:05:09+05:30"}],"platform":"Linux",)"
      R"("product_line":"kivra","system_id":"sys-1","user_id":"user-1"})");
  const ActivityHeartbeat::Envelope tamil{"kivra", "1", "Linux", "s", "பயனர் \"1\""};
  EXPECT_EQ(ActivityHeartbeat::BuildRequestBody(tamil, "t", "", "x"),
            R"({"client_version":"1","events":[{"activity_detail":"","activity_type":"t","occurred_at":"x"}],)"
            R"("platform":"Linux","product_line":"kivra","system_id":"s","user_id":"பயனர் \"1\""})");
}

// Fills up with "*" on the right to the given length; longer text is not cut.
TEST(SupportHelpers, PadInputHex) {
  EXPECT_EQ(padInputHex("ab", 5), "ab***");
  EXPECT_EQ(padInputHex("abcdef", 5), "abcdef");
  EXPECT_EQ(padInputHex("", 0), "");
}

}  // namespace

}  // namespace velmor::support
