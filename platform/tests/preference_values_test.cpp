// The values a preferences file may hold, read back by every reader of the
// suite. Built under the sanitizers too: no file may make a reader's
// conversion undefined.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/preferences_suite.h"
#include "testing/test_support.h"

namespace velmor::platform {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// A number that no 64-bit integer holds is a damaged value: read as absent by
// Get, GetAll and a transaction, and kept in the file when another key is
// written, as a value of a type the suite does not use is.
TEST(PreferenceValues, NumbersThatDoNotFitReadAsAbsent) {
  const struct {
    const char* number;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"1e30", std::nullopt},
      {"-1e30", std::nullopt},
      {"9223372036854775808", std::nullopt},    // 2^63
      {"18446744073709551615", std::nullopt},   // 2^64 - 1
      {"9.2233720368547758e18", std::nullopt},  // 2^63 as a fraction
      {"18446744073709551616", std::nullopt},   // 2^64, read as a fraction
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"-9.2233720368547758e18", kMin},
      {"2.9", 2},
      {"-2.9", -2},
      {"0", 0},
  };
  auto suite = PreferencesSuite::Open("suite.numbers");
  ASSERT_TRUE(suite);
  for (const auto& c : cases) {
    const std::string file = std::string(R"({"":)") + c.number + R"(,"kept":"yes"})";
    testing::WriteFile(suite->FilePath(), file);
    const std::optional<PreferenceValue> expected =
        c.value ? std::optional<PreferenceValue>(*c.value) : std::optional<PreferenceValue>();
    EXPECT_EQ(suite->Get(""), expected) << c.number;
    EXPECT_EQ(suite->GetAll().count(""), c.value ? 1u : 0u) << c.number;
    suite->Update([&](PreferencesSuite::Transaction& t) { EXPECT_EQ(t.Get(""), expected) << c.number; });
    // Not a damaged file: the other values are read, nothing is set aside.
    EXPECT_EQ(suite->Get("kept"), PreferenceValue(std::string("yes"))) << c.number;
    EXPECT_TRUE(suite->Set("other", true));
    EXPECT_NE(testing::ReadFile(suite->FilePath()).find(R"("":)"), std::string::npos) << c.number;
  }
  EXPECT_FALSE(std::filesystem::exists(suite->FilePath().string() + ".damaged"));
}

}  // namespace
}  // namespace velmor::platform
