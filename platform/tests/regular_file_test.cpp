// A file named by another program is read only when it is a regular file,
// and only the very file that was found (and shown to the user).
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using velmor::platform::ReadResolvedFile;
using velmor::platform::ResolveRegularFile;

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(RegularFile, LinksAreResolvedAndTheFileFoundIsTheOneRead) {
  const fs::path folder = velmor::testing::MakeTempDir("files");
  velmor::testing::WriteFile(folder / "real.txt", "அம்மா");
  fs::create_symlink("real.txt", folder / "link.txt");
  fs::create_symlink(folder / "link.txt", folder / "link to link.txt");
  const auto file = ResolveRegularFile(folder / "link to link.txt");
  EXPECT_EQ(file.path, fs::canonical(folder / "real.txt"));
  EXPECT_EQ(file.size, std::string("அம்மா").size());
  EXPECT_EQ(ReadResolvedFile(file, 100), "அம்மா");
  EXPECT_NE(ErrorOf([&] { ReadResolvedFile(file, 5); }).find("is larger than 5 bytes"), std::string::npos);

  // Replaced after it was found, by another file, a link or a pipe: refused,
  // and the pipe is not waited on.
  fs::rename(folder / "real.txt", folder / "old.txt");
  velmor::testing::WriteFile(folder / "real.txt", "other");
  EXPECT_NE(ErrorOf([&] { ReadResolvedFile(file, 100); }).find("was replaced after it was chosen"), std::string::npos);
  fs::remove(folder / "real.txt");
  fs::create_symlink("old.txt", folder / "real.txt");
  EXPECT_NE(ErrorOf([&] { ReadResolvedFile(file, 100); }).find("Failed to open file for reading"), std::string::npos);
  fs::remove(folder / "real.txt");
  ASSERT_EQ(::mkfifo((folder / "real.txt").c_str(), 0600), 0);
  EXPECT_NE(ErrorOf([&] { ReadResolvedFile(file, 100); }).find("was replaced after it was chosen"), std::string::npos);

  EXPECT_NE(ErrorOf([&] { ResolveRegularFile(folder / "missing"); }).find("Failed to open file for reading"),
            std::string::npos);
  EXPECT_EQ(ErrorOf([&] { ResolveRegularFile(folder / "real.txt"); }),
            fs::canonical(folder / "real.txt").string() + " is a named pipe, not a regular file");
}

TEST(RegularFile, AFileThatGrowsAfterItWasFoundIsReadWholeOrRefusedPastTheLimit) {
  const fs::path folder = velmor::testing::MakeTempDir("growing");
  velmor::testing::WriteFile(folder / "log.txt", "a");
  const auto file = ResolveRegularFile(folder / "log.txt");
  ASSERT_EQ(file.size, 1u);
  velmor::testing::WriteFile(folder / "log.txt", std::string(50, 'b'));
  EXPECT_EQ(ReadResolvedFile(file, 50), std::string(50, 'b'));
  EXPECT_NE(ErrorOf([&] { ReadResolvedFile(file, 20); }).find("is larger than 20 bytes"), std::string::npos);

  // Files of the kernel say they are empty and are made as they are read:
  // only the bytes read can hold them to the limit.
  const auto status = ResolveRegularFile("/proc/self/status");
  EXPECT_EQ(status.size, 0u);
  EXPECT_EQ(ReadResolvedFile(status, 1 << 20).rfind("Name:", 0), 0u);
  EXPECT_NE(ErrorOf([&] { ReadResolvedFile(status, 64); }).find("is larger than 64 bytes"), std::string::npos);

  const auto arguments = ResolveRegularFile("/proc/self/cmdline");
  EXPECT_EQ(arguments.size, 0u);
  const std::string whole = ReadResolvedFile(arguments, 1 << 20);
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(ReadResolvedFile(arguments, whole.size()), whole);
  const std::uintmax_t shorter = whole.size() - 1;
  EXPECT_NE(ErrorOf([&] { ReadResolvedFile(arguments, shorter); }).find("is larger than " + std::to_string(shorter)),
            std::string::npos);
}

}  // namespace
