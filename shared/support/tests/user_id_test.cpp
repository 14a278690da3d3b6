// The user id: made once, random, kept in the app group's preferences and
// the same for every program that asks.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/app_group_container.h"
#include "shared/support/KivraUserDefaults.h"
#include "shared/support/UserId.h"

namespace velmor::support {
namespace {

TEST(UserId, MadeOnceRandomAndKeptForEveryProgram) {
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(NewUserId(), uuid));
  EXPECT_NE(NewUserId(), NewUserId());

  // Several programs asking at once for an id none has made yet: one id.
  std::vector<std::string> ids(6);
  std::vector<std::thread> askers;
  for (std::string& id : ids)
    askers.emplace_back([&id] {
      KivraUserDefaults defaults(platform::kAppGroupId);
      id = UserId(defaults);
    });
  for (std::thread& asker : askers) asker.join();
  EXPECT_TRUE(std::regex_match(ids[0], uuid)) << ids[0];
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
  KivraUserDefaults reader(platform::kAppGroupId);
  EXPECT_EQ(reader.GetUserDefaultString(kKeyUserId, ""), ids[0]);
  EXPECT_EQ(UserId(reader), ids[0]);

  // An id already stored is kept.
  reader.SetUserDefaultString(kKeyUserId, "user-1");
  EXPECT_EQ(UserId(reader), "user-1");
}

}  // namespace
}  // namespace velmor::support
