/*
 * Reruns the current test in a child process on a small file system and passes the child's result
 * on to the parent test. An environment variable carries the folder: when it is set, the test
 * finds itself in the child and does its work there instead of starting another child. The filling
 * helper then uses up the space left in that folder.
 */
#include "testing/small_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/child_program.h"
#include "testing/test_support.h"

namespace velmor::testing {
namespace fs = std::filesystem;

namespace {

constexpr char kFolderVariable[] = "VELMOR_SMALL_DISK";
constexpr int kCannot = 77;  // the runner could not make the small disk

}  // namespace

std::optional<fs::path> SmallDiskFolder() {
  const char* folder = std::getenv(kFolderVariable);
  if (folder == nullptr || *folder == 0) return std::nullopt;
  return fs::path(folder);
}

void RunThisTestOnSmallDisk(long kilobytes, int timeoutMs) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_NE(test, nullptr);
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  const fs::path folder = MakeTempDir("small-disk");
  // Resolved here because in the runner the same link would name the runner itself.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  ChildProgram child(VELMOR_SMALL_DISK_RUNNER,
                     {std::to_string(kilobytes), folder.string(), self.string(), "--gtest_filter=" + filter},
                     {{kFolderVariable, folder.string()}});
  const std::optional<int> status = child.WaitForExit(timeoutMs);
  ASSERT_TRUE(status.has_value()) << "the test on the small disk did not end\n" << child.Output() << child.Errors();
  // The runner is replaced by the test program, whose own exit code could also be 77, so the
  // runner's message must be there too.
  if (*status == kCannot && child.Errors().find("velmor_small_disk: cannot") != std::string::npos) {
    GTEST_SKIP() << "no small disk can be made here: " << child.Errors();
  }
  EXPECT_EQ(*status, 0) << "the test on the small disk failed:\n" << child.Output() << child.Errors();
  // A test that skipped itself inside is skipped here too.
  if (*status == 0 && child.Output().find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << child.Output();
}

bool FillDisk(const fs::path& folder) {
  const int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'x');
  bool full = false;
  for (;;) {
    const ssize_t written = write(fd, block.data(), block.size());
    if (written < 0) {
      // Only running out of space counts as full; another error ends the loop with false. A block
      // that fits only in part returns a short count, and the next write then fails.
      full = errno == ENOSPC;
      break;
    }
    if (written == 0) break;
  }
  // The last partial block: byte by byte into what is left.
  while (full && write(fd, block.data(), 1) == 1) {
  }
  // The file stays after closing and goes on holding the space.
  close(fd);
  return full;
}

}  // namespace velmor::testing
