/*
 * Pins how the preferences wrapper reads missing, unreachable and differently typed values, and
 * that one instance sees what another wrote.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app_group_container.h"
#include "shared/support/KivraUserDefaults.h"

namespace velmor::support {

namespace {

TEST(KivraUserDefaults, AbsentKeys) {
  KivraUserDefaults d(velmor::platform::kAppGroupId);
  EXPECT_EQ(d.GetUserDefaultInt("never", -1), 0);  // absent reads 0, not the default
  EXPECT_EQ(d.GetUserDefaultString("never", "dflt"), "dflt");
}

// The caller's default comes back when the suite itself cannot be opened, unlike an absent integer
// key in an open suite, which reads 0.
TEST(KivraUserDefaults, SuiteThatCannotOpenReturnsTheDefaults) {
  KivraUserDefaults bad("bad/suite");
  EXPECT_EQ(bad.GetUserDefaultInt("k", -1), -1);
  EXPECT_EQ(bad.GetUserDefaultString("k", "dflt"), "dflt");
  bad.SetUserDefaultInt("k", 5);  // does nothing, does not crash
  EXPECT_EQ(bad.GetUserDefaultInt("k", -1), -1);
  // With neither variable set there is no folder for the preferences, so even a valid suite name
  // falls back to the default.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  KivraUserDefaults nowhere(velmor::platform::kAppGroupId);
  EXPECT_EQ(nowhere.GetUserDefaultInt("k", 7), 7);
}

TEST(KivraUserDefaults, ValuesReachOtherInstances) {
  {
    KivraUserDefaults writer(velmor::platform::kAppGroupId);
    writer.SetUserDefaultString(kKeyUserId, "user-1");
    writer.SetUserDefaultInt(kKeyLastSetKeyboardId, 9);
    writer.SetUserDefaultInt("neg", -5);
  }
  KivraUserDefaults reader(velmor::platform::kAppGroupId);
  EXPECT_EQ(reader.GetUserDefaultString(kKeyUserId, ""), "user-1");
  EXPECT_EQ(reader.GetUserDefaultInt(kKeyLastSetKeyboardId, -1), 9);
  EXPECT_EQ(reader.GetUserDefaultInt("neg", 0), -5);
  EXPECT_EQ(reader.GetUserDefaultString(kKeyLastSetKeyboardId, ""), "9");
  // Text that is no number reads as 0, not as the default -1.
  EXPECT_EQ(reader.GetUserDefaultInt(kKeyUserId, -1), 0);  // a string without a number
}

}  // namespace

}  // namespace velmor::support
