// The system log as the suite's log sink: the settings read when a program
// installs it decide whether debug lines (typed text) are written, for which
// categories, and whether lines also or only go to standard error.
#include "platform/system_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/settings.h"
#include "shared/log/Log.h"
#include "testing/test_support.h"

namespace velmor::platform {
namespace {

constexpr log::Category kEngine{"engine"};
constexpr log::Category kKeyMap{"keymap"};

struct Case {
  const char* debug;
  const char* categories;
  const char* standardError;
  std::string expected;  // what standard error shows
};

TEST(SystemLog, SettingsDecideWhatIsWrittenAndWhere) {
  const Case cases[] = {
      // Default: the system log only, no debug lines.
      {nullptr, nullptr, nullptr, ""},
      // Debugging: every line, debug lines too, also on standard error.
      {"1", nullptr, nullptr,
       "velmor-test: [engine] typed அம்மா\nvelmor-test: [keymap] - Prev key was FRESH_SEQ\n"
       "velmor-test: [engine] Loaded 2 blacklisted words\n"},
      // Debugging the key map alone.
      {"on", "keymap, store", nullptr,
       "velmor-test: [keymap] - Prev key was FRESH_SEQ\nvelmor-test: [engine] Loaded 2 blacklisted words\n"},
      // Tests: every line on standard error in place of the system log; debug
      // lines still only while debugging.
      {nullptr, nullptr, "1", "velmor-test: [engine] Loaded 2 blacklisted words\n"},
      {"0", "engine", "yes", "velmor-test: [engine] Loaded 2 blacklisted words\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.debug ? c.debug : "-") + " " + (c.categories ? c.categories : "-"));
    const auto set = [](const char* name, const char* value) {
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    };
    set("VELMOR_DEBUG", c.debug);
    set("VELMOR_DEBUG_CATEGORIES", c.categories);
    set("VELMOR_LOG_STDERR", c.standardError);
    InstallSystemLog("velmor-test");
    int built = 0;
    testing::CaptureFd err(2);
    log::Debug(kEngine, [&] {
      ++built;
      return std::string("typed அம்மா");
    });
    log::Debug(kKeyMap, "- Prev key was FRESH_SEQ");
    log::Info(kEngine, "Loaded 2 blacklisted words");
    EXPECT_EQ(err.Finish(), c.expected);
    EXPECT_EQ(built, c.expected.find("typed") != std::string::npos ? 1 : 0);
  }
  log::Install({});
}

TEST(SystemLog, TheDebugSettingMayComeFromTheSettingsFolder) {
  unsetenv("VELMOR_DEBUG");
  testing::WriteFile(ConfigDir() + "/settings/DEBUG", "true\n");
  InstallSystemLog();
  EXPECT_TRUE(log::DebugOn(kEngine));
  log::Install({});
}

}  // namespace
}  // namespace velmor::platform
