/*
 * Runs the path helpers against temporary folders and changed environment variables, and checks
 * their results, error texts and debug output. The environment belongs to the whole process, so a
 * variable set or unset in one test stays that way for tests run after it. The dictionary path
 * test needs XDG_DATA_HOME to be set when it starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shared/text/PathHelpers.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::text {

namespace {
namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;

TEST(PathHelpers, TempPathIsTheVariableUnchanged) {
  setenv("TMPDIR", "/some/where/", 1);
  EXPECT_EQ(GetTempPath(), "/some/where/");
  unsetenv("TMPDIR");
  EXPECT_EQ(GetTempPath(), "/tmp");
}

TEST(PathHelpers, ResourcePath) {
  const auto dir = MakeTempDir("res");
  velmor::testing::WriteFile(dir / "dictionaryz.data", "x");
  setenv("VELMOR_RESOURCES_DIR", dir.c_str(), 1);
  EXPECT_EQ(GetResourcePath("dictionaryz.data"), (dir / "dictionaryz.data").string());
  try {
    // FAIL() is reached only when nothing was thrown; it records the failure and returns from the
    // test.
    GetResourcePath("missing.data");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Resource not found: missing.data");
  }
}

TEST(PathHelpers, FileExistsOnlyForRegularFiles) {
  const auto dir = MakeTempDir();
  velmor::testing::WriteFile(dir / "f", "x");
  // The link leads to a regular file and counts as one, so the helper has to follow symbolic
  // links.
  fs::create_symlink(dir / "f", dir / "link");
  EXPECT_TRUE(FileExistsAtPath((dir / "f").string()));
  EXPECT_TRUE(FileExistsAtPath((dir / "link").string()));
  EXPECT_FALSE(FileExistsAtPath(dir.string()));
  EXPECT_FALSE(FileExistsAtPath((dir / "missing").string()));
  EXPECT_FALSE(FileExistsAtPath(""));
}

TEST(PathHelpers, SaveStringToFile) {
  const auto dir = MakeTempDir();
  // The explicit length keeps the zero byte; built from the bare literal, the string would end
  // after "a".
  const std::string content("a\0b", 3);
  SaveStringToFile(content, (dir / "out").string());
  EXPECT_EQ(velmor::testing::ReadFile(dir / "out"), content);
  // The parent folders are missing on purpose: saving must report this and not create them.
  const std::string bad = (dir / "no/such/folder/out").string();
  try {
    SaveStringToFile("x", bad);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to open file: " + bad);
  }
  // A full device fails at the final flush, and is reported.
  if (fs::exists("/dev/full")) {
    EXPECT_THROW(SaveStringToFile("x", "/dev/full"), std::runtime_error);
  }
}

TEST(PathHelpers, ExecutablePathIsTheFolderOfTheTestProgram) {
  const std::string dir = GetExecutablePath();
  EXPECT_TRUE(fs::is_directory(dir));
  // This name must match the file name of the built test program.
  EXPECT_TRUE(fs::exists(fs::path(dir) / "velmor_text_helpers_tests"));
}

TEST(PathHelpers, DictionaryPathIsInTheSharedContainer) {
  EXPECT_EQ(GetDictionaryPath(), std::string(getenv("XDG_DATA_HOME")) +
                                     "/group.com.velmor.kivra/Library/Application Support/dict_collection.data");
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(GetDictionaryPath(), "");  // never "/dict_collection.data"
}

TEST(PathHelpers, DebugPrintUnicode) {
  {
    // The inner scope ends this capture, and so puts the earlier log back, before the next one
    // begins.
    velmor::testing::CapturedLog quiet(false);
    DebugPrintUnicode(std::wstring(L"\x0B95\x0BCD"), "w");
    EXPECT_TRUE(quiet.Lines().empty());
  }
  velmor::testing::CapturedLog captured(true);
  DebugPrintUnicode(std::wstring(L"\x0B95\x0BCD"), "w");
  // U+1F600 is printed as its two UTF-16 units, d83d and de00. Each unit is followed by a blank,
  // so the expected lines end in one even when the text is empty.
  DebugPrintUnicode(std::u16string(u"\xD83D\xDE00"), "u");
  DebugPrintUnicode(std::wstring(), "empty");
  EXPECT_EQ(captured.Text(log::Level::Debug), "w (hex): 0b95 0bcd \nu (hex): d83d de00 \nempty (hex): \n");
}

}  // namespace

}  // namespace velmor::text
