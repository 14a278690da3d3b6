/*
 * Checks that a preferences suite keeps its values across instances, threads and processes, and
 * that damaged or foreign content is not lost. Most tests open a suite under a name of their own,
 * so that they do not meet in one file, and reach behind it through FilePath() to write or read
 * the raw JSON.
 */
#include "platform/preferences_suite.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "testing/test_support.h"

namespace velmor::platform {
namespace {

TEST(PreferencesSuite, RefusesNamesThatCannotNameAFile) {
  for (const char* name : {"", ".", "..", ".hidden", "a/b", "../escape"}) {
    EXPECT_EQ(PreferencesSuite::Open(name), nullptr) << name;
  }
  // Dots inside a name are fine; only a leading one is refused.
  EXPECT_NE(PreferencesSuite::Open("group.com.velmor.kivra"), nullptr);
}

TEST(PreferencesSuite, KeepsTypesAcrossInstances) {
  auto a = PreferencesSuite::Open("suite.types");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->Set("s", std::string("தமிழ்")));
  EXPECT_TRUE(a->Set("i", std::int64_t{-42}));
  EXPECT_TRUE(a->Set("b", true));
  auto b = PreferencesSuite::Open("suite.types");
  EXPECT_EQ(b->Get("s"), PreferenceValue(std::string("தமிழ்")));
  EXPECT_EQ(b->Get("i"), PreferenceValue(std::int64_t{-42}));
  EXPECT_EQ(b->Get("b"), PreferenceValue(true));
  EXPECT_FALSE(b->Get("absent").has_value());
  EXPECT_TRUE(b->Remove("s"));
  // The removal went through `b`, so `a` must not answer from what it wrote earlier.
  EXPECT_FALSE(a->Get("s").has_value());
  EXPECT_EQ(a->FilePath(), std::filesystem::path(getenv("XDG_CONFIG_HOME")) / "velmor/suite.types.json");
}

TEST(PreferencesSuite, EachDamagedFileIsKeptUnderItsOwnNameAndToldOnce) {
  using Told = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;
  Told told;
  auto suite = PreferencesSuite::Open("suite.damaged");
  const std::filesystem::path file = suite->FilePath();
  const std::filesystem::path first = file.string() + ".damaged", second = file.string() + ".damaged-2";

  // Found by a read before the program listens: told when it does.
  testing::WriteFile(file, "{not json");
  EXPECT_FALSE(suite->Get("k").has_value());
  SetDamagedPreferencesNotice([&](const auto& damaged, const auto& keptAs) { told.emplace_back(damaged, keptAs); });
  // The earlier read has already moved the file aside, so the notice comes during registration,
  // before any further access.
  EXPECT_EQ(told, (Told{{file, first}}));
  EXPECT_FALSE(suite->Get("k").has_value());
  EXPECT_TRUE(suite->Set("k", std::string("v")));
  EXPECT_EQ(suite->Get("k"), PreferenceValue(std::string("v")));
  // The damaged file is gone from its place, so neither the read nor the write since then had
  // anything new to tell.
  EXPECT_EQ(told.size(), 1u);

  // A second damage, found by a write, keeps the first copy.
  testing::WriteFile(file, "[2]");
  // "[2]" is valid JSON but no object with keys, so it counts as damaged too.
  EXPECT_TRUE(suite->Set("k", std::string("w")));
  EXPECT_EQ(told, (Told{{file, first}, {file, second}}));
  EXPECT_EQ(testing::ReadFile(first), "{not json");
  EXPECT_EQ(testing::ReadFile(second), "[2]");
  EXPECT_EQ(suite->Get("k"), PreferenceValue(std::string("w")));
  // The notice holds a reference to `told` and must be gone before this test returns.
  SetDamagedPreferencesNotice(nullptr);
}

TEST(PreferencesSuite, UnknownValueTypesSurviveRewrites) {
  auto suite = PreferencesSuite::Open("suite.foreign");
  testing::WriteFile(suite->FilePath(), R"({"list":[1,2],"n":7})");
  EXPECT_FALSE(suite->Get("list").has_value());
  EXPECT_TRUE(suite->Set("n", std::int64_t{8}));
  // Writing "n" must carry over the list that Get reports as absent.
  EXPECT_NE(testing::ReadFile(suite->FilePath()).find("\"list\""), std::string::npos);
}

TEST(PreferencesSuite, ThreadsUpdatingOneKeyLoseNothing) {
  auto suite = PreferencesSuite::Open("suite.threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      // An instance for each thread: the updates must exclude each other across instances, not
      // just within one object.
      auto mine = PreferencesSuite::Open("suite.threads");
      for (int i = 0; i < 25; ++i)
        mine->Update([](PreferencesSuite::Transaction& tx) {
          // Reading and writing belong in one transaction. Apart, two threads could both read 5
          // and both write 6, and the total would fall short of 8 * 25 = 200.
          auto v = tx.Get("count");
          tx.Set("count", std::int64_t{(v ? std::get<std::int64_t>(*v) : 0) + 1});
        });
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(suite->Get("count"), PreferenceValue(std::int64_t{200}));
}

TEST(PreferencesSuite, TwoProcessesWritingTheirOwnKeysKeepBothValues) {
  std::vector<pid_t> children;
  for (const char* key : {"first", "second"}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The helper writes 1 to 1000 under its key, one write at a time, so 1000 is the last value.
      // Both children are started before either is waited for, which lets their writes overlap.
      execl(PREFS_WRITER, PREFS_WRITER, "suite.procs", key, "1000", static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers inherited from the test
      // program, and 127 makes the exit status check below fail.
      _exit(127);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  auto suite = PreferencesSuite::Open("suite.procs");
  EXPECT_EQ(suite->Get("first"), PreferenceValue(std::int64_t{1000}));
  EXPECT_EQ(suite->Get("second"), PreferenceValue(std::int64_t{1000}));
}

}  // namespace
}  // namespace velmor::platform
