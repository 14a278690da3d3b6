/*
 * Checks how the platform helpers find settings, folders, resources, modules and system details.
 * The tests steer them through environment variables and files in temporary folders, then compare
 * the answers. Variables are often left changed at a test's end, so a test that needs one unset or
 * set has to see to it or rely on the environment it starts in.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app_group_container.h"
#include "platform/platform_info.h"
#include "platform/program_modules.h"
#include "platform/resources_dir.h"
#include "platform/settings.h"
#include "testing/test_support.h"

namespace velmor::platform {
namespace {

TEST(Settings, EnvironmentThenFileThenDefault) {
  EXPECT_EQ(SettingOr("SOME_KEY", "built-in"), "built-in");
  // The newline that ends the file is not part of the value.
  testing::WriteFile(ConfigDir() + "/settings/SOME_KEY", "from-file\n");
  EXPECT_EQ(SettingOr("SOME_KEY", "built-in"), "from-file");
  setenv("VELMOR_SOME_KEY", "hex:00ff41", 1);
  // "hex:00ff41" stands for the bytes 00, ff and 41 ("A"). The length 3 is given because the
  // leading zero byte would otherwise end the string at once.
  EXPECT_EQ(SettingOr("SOME_KEY", "built-in"), std::string("\0\xff"
                                                           "A",
                                                           3));
  unsetenv("VELMOR_SOME_KEY");
  // A name that leads out of the settings folder has no value.
  EXPECT_FALSE(ReadSetting("../escape").has_value());
}

TEST(Settings, DebugSwitch) {
  EXPECT_FALSE(DebugEnabled());
  for (const char* on : {"1", "true", "ON", "yes"}) {
    setenv("VELMOR_DEBUG", on, 1);
    EXPECT_TRUE(DebugEnabled()) << on;
  }
  setenv("VELMOR_DEBUG", "0", 1);
  EXPECT_FALSE(DebugEnabled());
}

TEST(AppGroupContainer, FollowsXdgDataHome) {
  EXPECT_EQ(AppGroupContainer(kAppGroupId), std::filesystem::path(getenv("XDG_DATA_HOME")) / "group.com.velmor.kivra");
  // None of these names a single folder inside the container's parent.
  for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_FALSE(AppGroupContainer(bad).has_value()) << bad;
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(AppGroupContainer("g"), std::filesystem::path(getenv("HOME")) / ".local/share/g");
  unsetenv("HOME");
  EXPECT_FALSE(AppGroupContainer("g").has_value());
}

TEST(Resources, FoundThroughTheEnvironmentAndListedByExtension) {
  const auto dir = testing::MakeTempDir("res");
  for (const char* f : {"b.fpk", "a.fpk", "c.fpk2", "d.txt"}) testing::WriteFile(dir / f, "x");
  // A folder with the right extension is neither found nor listed.
  std::filesystem::create_directory(dir / "e.fpk");
  setenv("VELMOR_RESOURCES_DIR", dir.c_str(), 1);
  EXPECT_EQ(ResourcesDir(), dir);
  EXPECT_EQ(FindResource("d.txt"), dir / "d.txt");
  EXPECT_TRUE(FindResource("missing.txt").empty());
  EXPECT_TRUE(FindResource("../res/d.txt").empty());
  EXPECT_TRUE(FindResource("e.fpk").empty());
  // The list is sorted, though "b.fpk" was written first, and the extension must match whole,
  // which leaves out "c.fpk2".
  EXPECT_EQ(ListResources(".fpk"), (std::vector<std::filesystem::path>{dir / "a.fpk", dir / "b.fpk"}));
}

TEST(ProgramModules, FoundThroughTheEnvironmentByNameOnly) {
  const auto dir = testing::MakeTempDir("modules");
  testing::WriteFile(dir / "Views.so", "x");
  std::filesystem::create_directory(dir / "Folder.so");
  setenv("VELMOR_MODULES_DIR", dir.c_str(), 1);
  EXPECT_EQ(FindProgramModule("Views.so"), dir / "Views.so");
  // Only the plain name of an existing file is accepted: a folder, a path or an empty name finds
  // nothing.
  for (const char* refused : {"", "Missing.so", "Folder.so", "../modules/Views.so", "sub/Views.so", ".."})
    EXPECT_TRUE(FindProgramModule(refused).empty()) << refused;
  // Without the variable, beside the program (none is beside this test).
  unsetenv("VELMOR_MODULES_DIR");
  EXPECT_TRUE(FindProgramModule("Views.so").empty());
}

TEST(TestEnvironment, EveryVariableTheBuildPassesArrives) {
  EXPECT_NE(getenv("VELMOR_SOURCE_DIR"), nullptr);
  EXPECT_NE(getenv("VELMOR_BINARY_DIR"), nullptr);
  ASSERT_NE(getenv("VELMOR_TEST_EXTRA"), nullptr);
  // The space shows that the value arrives in one piece.
  EXPECT_STREQ(getenv("VELMOR_TEST_EXTRA"), "a b");
}

TEST(PlatformInfo, NameAndVersionFromOsRelease) {
  EXPECT_EQ(PlatformName(), "Linux");
  const auto file = testing::MakeTempDir() / "os-release";
  testing::WriteFile(file,
                     "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  // The variable puts this file in the place of the system's own; the quotes around its values are
  // not part of the answers.
  setenv("VELMOR_OS_RELEASE_FILE", file.c_str(), 1);
  EXPECT_EQ(OsVersion(), "12");
  EXPECT_EQ(OsPrettyName(), "Debian GNU/Linux 12 (bookworm)");
}

}  // namespace
}  // namespace velmor::platform
