/*
 * Checks both encoders against one table, the app group folder on disk and the look-up through a
 * recording URL handler. The folder test compares with a path under XDG_DATA_HOME, which must be
 * set before it runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shared/text/UrlHelpers.h"
#include "testing/test_support.h"

namespace velmor::text {

namespace {

TEST(UrlEncode, BothForms) {
  struct Case {
    std::string in, lower, upper;
  } cases[] = {
      {"", "", ""},
      {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
      {" %+/", "%20%25%2b%2f", "%20%25%2B%2F"},
      {"\xE0\xAE\x95", "%e0%ae%95", "%E0%AE%95"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urlEncode(c.in), c.lower);
    EXPECT_EQ(urlEncodeUpper(c.in), c.upper);
  }
}

TEST(AppGroupFolder, CreatedOnceAndFoundAgain) {
  const std::string first = AppGroupApplicationSupportDirectory("group.com.velmor.kivra");
  EXPECT_EQ(first, std::string(getenv("XDG_DATA_HOME")) + "/group.com.velmor.kivra/Library/Application Support");
  EXPECT_TRUE(std::filesystem::is_directory(first));
  // The second call meets the folder already made and must return the same path, not an error.
  EXPECT_EQ(AppGroupApplicationSupportDirectory("group.com.velmor.kivra"), first);
  // A group name with a slash gives no container, so the path is empty.
  EXPECT_EQ(AppGroupApplicationSupportDirectory("bad/group"), "");
  EXPECT_FALSE(AppGroupContainerReachable("bad/group"));
  EXPECT_TRUE(AppGroupContainerReachable("group.com.velmor.kivra"));
}

TEST(SystemDictionary, LooksUpThroughTheDictUrlHandler) {
  const auto out = velmor::testing::RegisterRecordingUrlHandler("dict");
  // Two code points of three UTF-8 bytes each, hence six escapes in the expected URL.
  lookupInSystemDictionary("\xE0\xAE\x95\xE0\xAE\xBE");
  EXPECT_EQ(velmor::testing::WaitForOpenedUrl(out), "dict://%e0%ae%95%e0%ae%be");
}

}  // namespace

}  // namespace velmor::text
