// Folders left by processes that died without cleaning up are removed at a
// later start; a running process's folder never is.
#include "platform/stale_private_folders.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/private_dir.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using velmor::platform::MakerOfPrivateFolder;
using velmor::platform::RemoveStalePrivateFolders;

// A child process that has ended and been reaped: its id names no process.
pid_t DeadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(StalePrivateFolders, TheMakersProcessIdIsReadFromTheName) {
  const struct {
    const char* name;
    pid_t pid;
  } cases[] = {
      {"tarnel-reader-4242-a1B2c3", 4242},
      {"job-7-XXXXXX", 7},
      {"tarnel-reader-a1B2c3", 0},
      {"job-42-abc", 0},
      {"-42-abcdef", 0},
      {"job--abcdef", 0},
      {"job-12x4-abcdef", 0},
      {"job-1234567890-abcdef", 0},
      {"demo.sock", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MakerOfPrivateFolder(c.name), c.pid) << c.name;
}

TEST(StalePrivateFolders, OnlyTheFoldersOfDeadProcessesGo) {
  const fs::path runtime = velmor::platform::PrivateRuntimeDir();
  // This process's own folder, with a spoken line in it.
  const fs::path own = velmor::platform::MakePrivateTempDir("tarnel-reader");
  EXPECT_EQ(MakerOfPrivateFolder(own.filename().string()), ::getpid());
  velmor::testing::WriteFile(own / "Tarnel_1.wav", "RIFF");

  // A killed process's folder with a file, and an empty one.
  const pid_t dead = DeadProcess();
  const fs::path stale = runtime / ("tarnel-reader-" + std::to_string(dead) + "-Ab12Cd");
  fs::create_directories(stale / "inner");
  velmor::testing::WriteFile(stale / "inner" / "Tarnel_2.wav", "RIFF");
  const fs::path staleEmpty = runtime / ("tarnel-line-" + std::to_string(dead) + "-zz99Zz");
  fs::create_directory(staleEmpty);

  // A running process's folder (another copy, another program of the suite).
  const pid_t live = ::fork();
  if (live == 0) {
    ::pause();
    ::_exit(0);
  }
  const fs::path running = runtime / ("dictunpack-" + std::to_string(live) + "-Qq11Qq");
  fs::create_directory(running);

  // A link named like a stale folder is not followed, nor removed; other
  // entries (sockets, locks, folders of another form) stay.
  const fs::path target = velmor::testing::MakeTempDir("target");
  velmor::testing::WriteFile(target / "keep.txt", "keep");
  const fs::path link = runtime / ("x-" + std::to_string(dead) + "-Link00");
  fs::create_directory_symlink(target, link);
  const fs::path other = runtime / "tarnel-reader-a1B2c3";
  fs::create_directory(other);
  velmor::testing::WriteFile(runtime / "TarnelReader.lock", "");

  EXPECT_EQ(RemoveStalePrivateFolders(), 2);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(staleEmpty));
  EXPECT_TRUE(fs::exists(own / "Tarnel_1.wav"));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(target / "keep.txt"));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(runtime / "TarnelReader.lock"));

  // Once the other process has ended, its folder goes too.
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  EXPECT_EQ(RemoveStalePrivateFolders(), 1);
  EXPECT_FALSE(fs::exists(running));
  EXPECT_TRUE(fs::exists(own));

  fs::remove(link);
  fs::remove_all(own);
  fs::remove(other);
}

}  // namespace
