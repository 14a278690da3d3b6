// The suite's log: debug lines (the only ones that may carry typed text) are
// written and even built only while the debug setting is on, for every
// category or the chosen ones; other lines always; the installed sink gets
// them, standard error without one.
#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::log {
namespace {

using velmor::testing::CapturedLog;

// Categories are matched by their name's text, so the list {"keymap"} further down selects
// kKeyMap.
constexpr Category kEngine{"engine"};
constexpr Category kKeyMap{"keymap"};

TEST(Log, DebugLinesAreNeitherBuiltNorWrittenWhileTheDebugSettingIsOff) {
  // The argument is the debug setting. The counter is needed because the output alone would not
  // show a line that was built and then dropped.
  CapturedLog captured(false);
  int built = 0;
  Debug(kEngine, [&] {
    ++built;
    return std::string("typed அம்மா");
  });
  Debug(kEngine, "a constant debug line");
  Info(kEngine, "Loaded 3 blacklisted words");
  Error(kEngine, "Failed to read header");
  EXPECT_EQ(built, 0);
  EXPECT_FALSE(DebugOn(kEngine));
  EXPECT_EQ(captured.Text(), "Loaded 3 blacklisted words\nFailed to read header\n");
}

TEST(Log, TheDebugSettingWritesEveryCategorysDebugLines) {
  CapturedLog captured(true);
  Debug(kEngine, [] { return std::string("Prefix: அ"); });
  Debug(kKeyMap, "--- Starting a fresh squence");
  // The builder form of Write works at any level, and here it gives the third captured line.
  Write(kKeyMap, Level::Warning, [] { return std::string("built"); });
  const auto lines = captured.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].category, "engine");
  EXPECT_EQ(lines[0].level, Level::Debug);
  EXPECT_EQ(lines[0].message, "Prefix: அ");
  EXPECT_EQ(lines[1].category, "keymap");
  EXPECT_EQ(lines[2].level, Level::Warning);
}

TEST(Log, ChosenCategoriesNarrowTheDebugLinesOnly) {
  // The list limits debug lines alone: Enabled() accepts every other level before any category is
  // looked at, so the engine's error passes while its debug line does not.
  CapturedLog captured(true, {"keymap"});
  EXPECT_TRUE(DebugOn(kKeyMap));
  EXPECT_FALSE(DebugOn(kEngine));
  Debug(kEngine, "left out");
  Debug(kKeyMap, "written");
  Error(kEngine, "always written");
  EXPECT_EQ(captured.Text(), "written\nalways written\n");
}

TEST(Log, InstallAnswersTheSetupItReplaces) {
  log::Setup first;
  first.debug = true;
  first.debugCategories = {"store"};
  // The first call hands out the setup that was in force; the second puts it back and returns the
  // test's own, which is then compared field by field.
  const log::Setup before = Install(first);
  const log::Setup replaced = Install(before);
  EXPECT_TRUE(replaced.debug);
  EXPECT_EQ(replaced.debugCategories, std::vector<std::string>{"store"});
  EXPECT_FALSE(DebugOn(kEngine));
}

TEST(Log, WithoutASinkLinesGoToStandardErrorUnderTheirCategory) {
  // An empty Setup has a null sink and debugging off, so lines go to standard error in the form
  // "[category] message".
  const log::Setup before = Install({});
  velmor::testing::CaptureFd err(2);
  Notice(kEngine, "Predictor assigned to server instance");
  Debug(kEngine, "not written");
  EXPECT_EQ(err.Finish(), "[engine] Predictor assigned to server instance\n");
  // Nothing restores the former setup when the scope ends, so it is put back by hand.
  Install(before);
}

TEST(Log, LinesFromSeveralThreadsAreAllWrittenWhole) {
  CapturedLog captured(true);
  std::vector<std::thread> threads;
  // Each thread copies t, since the loop variable changes while the threads run.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // Lines look like 2:57. The sink is called under the log's mutex, so 4 * 200 = 800 separate
      // lines must arrive, in no fixed order between threads.
      for (int i = 0; i < 200; ++i) Debug(kEngine, [&] { return std::to_string(t) + ":" + std::to_string(i); });
    });
  // All threads must finish before the lines are counted; destroying a thread that was not joined
  // would also terminate the program.
  for (auto& thread : threads) thread.join();
  const auto lines = captured.Lines();
  ASSERT_EQ(lines.size(), 800u);
  for (const auto& line : lines) EXPECT_NE(line.message.find(':'), std::string::npos);
}

}  // namespace
}  // namespace velmor::log
