/*
 * Tests the launchers against handlers registered for the test, which record the URL they are
 * given, and the lookup of resources in a folder chosen through an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shared/support/URLHandler.h"
#include "testing/test_support.h"

namespace velmor::support {

namespace {
namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

TEST(URLHandler, LaunchersOpenTheirFixedUrls) {
  struct Case {
    const char* scheme;
    bool (*launch)();
    const char* url;
  } cases[] = {
      {"kivramacwordlist", URLHandler::LaunchWordbench, "kivramacwordlist://action/fromKivraIME"},
      {"kivramactamildict", URLHandler::LaunchDictionaryManager, "kivramactamildict://action/fromKivraIME"},
      {"tarnelmacreader", URLHandler::LaunchTarnelReader, "tarnelmacreader://action/fromKivraIME"},
      {"kivramacconsole", URLHandler::LaunchKivraConsole, "kivramacconsole://action/fromKivraIME"},
  };
  // Asked for before their handlers are there (as another test of this
  // program may have done): the desktop's handler index is read now, and
  // must be read again for each handler registered next.
  for (const auto& c : cases) EXPECT_FALSE(c.launch()) << c.scheme;
  // A launcher returns once the URL is handed over, and the handler writes its record in its own
  // time, hence the wait before comparing.
  for (const auto& c : cases) {
    const fs::path record = velmor::testing::RegisterRecordingUrlHandler(c.scheme);
    EXPECT_TRUE(c.launch()) << c.scheme;
    EXPECT_EQ(velmor::testing::WaitForOpenedUrl(record), c.url);
  }
}

TEST(URLHandler, FalseWithoutAHandlerOrForABadUrl) {
  EXPECT_FALSE(URLHandler::LaunchWordbench());
  EXPECT_FALSE(LaunchAppWithUrl("not a url"));
  EXPECT_FALSE(LaunchAppWithUrl(""));
}

TEST(BundleHelpers, FontPacksFpkBeforeFpk2) {
  const auto dir = MakeTempDir("res");
  // Sends the resource lookup to the temporary folder, which is still empty for the first check.
  setenv("VELMOR_RESOURCES_DIR", dir.c_str(), 1);
  EXPECT_TRUE(getBundledFontPackPaths().empty());
  // The names are picked so that plain sorting would put "a.fpk2" first; "z.fpk" must still lead,
  // and the ".data" file must not be listed.
  WriteFile(dir / "a.fpk2", "x");
  WriteFile(dir / "z.fpk", "x");
  WriteFile(dir / "ta_main.data", "x");
  EXPECT_EQ(getBundledFontPackPaths(), (std::vector<std::string>{(dir / "z.fpk").string(), (dir / "a.fpk2").string()}));
  EXPECT_EQ(getResourcePath("ta_main", "data"), (dir / "ta_main.data").string());
  EXPECT_EQ(getResourcePath("missing", "data"), "");
}

}  // namespace

}  // namespace velmor::support
