/*
 * Checks the string store, the URL encoding and the container folder of an app group, including
 * group names with a slash, which give empty or false results.
 */
#include <gtest/gtest.h>

#include "platform/preferences_suite.h"
#include "shared/dialogs/AppGroupAccess.h"

namespace velmor::dialogs {

namespace {

TEST(AppGroupAccess, ReadsAndWritesStrings) {
  const wxString group = "group.com.velmor.kivra";
  // This holds only while nothing has stored "k" in the group, so the read must come before the
  // write.
  EXPECT_EQ(ReadFromAppGroupUserDefaults("k", group), "");
  WriteToAppGroupUserDefaults("k", wxString::FromUTF8("தமிழ்"), group);
  EXPECT_EQ(ReadFromAppGroupUserDefaults("k", group), wxString::FromUTF8("தமிழ்"));
  // A number under the key is not a string.
  velmor::platform::PreferencesSuite::Open("group.com.velmor.kivra")->Set("n", std::int64_t{3});
  EXPECT_EQ(ReadFromAppGroupUserDefaults("n", group), "");
  // "k" has a value in the other group by now, so the empty answer comes from the group name.
  EXPECT_EQ(ReadFromAppGroupUserDefaults("k", "bad/group"), "");
}

TEST(AppGroupAccess, UpperCaseUrlEncoding) {
  // The Tamil letter takes three UTF-8 bytes, E0 AE 95, each escaped on its own; the space becomes
  // %20, not a plus sign.
  EXPECT_EQ(urlEncode(wxString::FromUTF8("க a")), "%E0%AE%95%20a");
  EXPECT_EQ(urlEncode(wxString("abc")), "abc");
  EXPECT_EQ(urlEncode(wxString()), "");
}

TEST(AppGroupAccess, ContainerFolder) {
  EXPECT_TRUE(CheckAppGroupAccess("group.com.velmor.kivra"));
  EXPECT_FALSE(CheckAppGroupAccess("x/y"));
  EXPECT_EQ(GetAppGroupApplicationSupportDirectory("x/y"), "");
  EXPECT_TRUE(
      GetAppGroupApplicationSupportDirectory("group.com.velmor.kivra").EndsWith("/Library/Application Support"));
}

}  // namespace

}  // namespace velmor::dialogs
