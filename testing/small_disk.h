// Tests on a disk that fills up for real. Such a test runs itself again in a
// child process that has a small file system of its own mounted on a folder
// (testing/small_disk_runner.cpp: a tmpfs in private namespaces, which needs
// no privilege), and does its work there:
//
//   TEST(Store, KeepsWordsOnAFullDisk) {
//     if (const auto folder = SmallDiskFolder()) {
//       ... fill *folder, check what the code does ...
//       return;
//     }
//     RunThisTestOnSmallDisk(512);
//   }
//
// The child's failures are the test's; where the machine cannot make a small
// disk the test is skipped with the reason.
#pragma once

#include <filesystem>
#include <optional>

namespace velmor::testing {

// In the child: the folder on the small disk. Elsewhere: none.
std::optional<std::filesystem::path> SmallDiskFolder();

// Runs the current test again in a child process with a small disk of
// `kilobytes` (tmpfs rounds up to whole pages); fails the test with the
// child's output when it fails or has not ended within `timeoutMs`, and
// skips it when no small disk can be made.
void RunThisTestOnSmallDisk(long kilobytes, int timeoutMs = 120000);

// Fills the file system holding `folder` with a file of its own (named
// "filler") until a write fails for want of space; false when the disk did
// not fill. Deleting the file frees the space again.
bool FillDisk(const std::filesystem::path& folder);

}  // namespace velmor::testing
