// The install step as a package build runs it: staged under DESTDIR with
// the package's prefix /usr, every file lands under the prefix; the files
// that name installed files name /usr (not the staging folder); the shipped
// data's licence texts and the font aliases go with it; and nothing is
// written into the home folder of the person installing. Also: the programs
// find their resources from the installed layout, and a prefix that the
// desktop entries could not name is refused before anything is installed.
#include <gtest/gtest.h>
#include <ibus.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "packaging/tests/installed_programs.h"
#include "packaging/tests/suite_install.h"
#include "testing/test_support.h"

namespace velmor::packaging::testing {
namespace {

namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;

std::vector<std::string> DataSourcePackages() {
  std::vector<std::string> packages;
  std::istringstream list(std::getenv("VELMOR_DATA_SOURCE_PACKAGES"));
  for (std::string package; std::getline(list, package, ',');) packages.push_back(package);
  return packages;
}

class StagedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    m_stage = MakeTempDir("stage");
    m_home = MakeTempDir("home");
    const ProgramRun install = InstallSuite("/usr", m_stage, m_home);
    ASSERT_EQ(install.status, 0) << install.output << install.errors;
    m_usr = m_stage / "usr";
  }

  fs::path m_stage, m_home, m_usr;
};

TEST_F(StagedInstall, EverythingLandsUnderThePrefixAndNothingInTheHomeFolder) {
  const std::vector<fs::path> files = FilesUnder(m_stage);
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) EXPECT_EQ(*file.begin(), "usr") << file;
  EXPECT_TRUE(FilesUnder(m_home).empty());
  // The desktop's handler cache is the package system's to refresh (its trigger).
  EXPECT_FALSE(fs::exists(m_usr / "share/applications/mimeinfo.cache"));
  // The font aliases wait in conf.avail; the package links them into /etc.
  EXPECT_EQ(ReadFile(m_usr / "share/fontconfig/conf.avail/65-velmor-kivra-aliases.conf"),
            ReadFile(velmor::testing::SourceDir() / "data/fontconfig/65-velmor-kivra-aliases.conf"));
}

TEST_F(StagedInstall, EachProgramWithItsResourcesAndItsEntryNamingThePrefix) {
  for (const InstalledProgram& program : SuitePrograms()) {
    SCOPED_TRACE(program.name);
    if (const std::string reason = program.skipReason(); !reason.empty()) {
      std::cout << "[ SKIPPED  ] " << reason << "\n";
      continue;
    }
    const fs::path executable = program.executable(m_usr);
    EXPECT_TRUE(fs::is_regular_file(executable));
    EXPECT_NE(fs::status(executable).permissions() & fs::perms::others_exec, fs::perms::none);
    if (program.hasResources) {
      EXPECT_FALSE(fs::is_empty(m_usr / "share" / program.name));
    }
    if (!program.desktopProgram()) continue;
    const fs::path entry = m_usr / "share/applications" / (program.name + ".desktop");
    EXPECT_EQ(DesktopEntryValues(entry, "Exec"), std::vector<std::string>{"/usr/bin/" + program.name + " %u"});
  }
}

TEST_F(StagedInstall, EveryInstalledProgramAndEntryIsInTheTable) {
  std::set<std::string> names;
  for (const InstalledProgram& program : SuitePrograms()) names.insert(program.name);
  for (const char* folder : {"bin", "libexec"})
    for (const fs::path& file : FilesUnder(m_usr / folder)) EXPECT_TRUE(names.count(file.string())) << file;
  for (const fs::path& file : FilesUnder(m_usr / "share/applications")) {
    EXPECT_EQ(file.extension(), ".desktop") << file;
    EXPECT_TRUE(names.count(file.stem().string())) << file;
  }
}

TEST_F(StagedInstall, TheIbusComponentNamesTheEngineUnderThePrefix) {
  IBusComponent* component = ibus_component_new_from_file((m_usr / "share/ibus/component/velmorkivra.xml").c_str());
  ASSERT_NE(component, nullptr);
  EXPECT_STREQ(ibus_component_get_exec(component), "/usr/libexec/VelmorKivra --ibus");
  GList* engines = ibus_component_get_engines(component);
  ASSERT_EQ(g_list_length(engines), 1u);
  EXPECT_STREQ(ibus_engine_desc_get_icon(static_cast<IBusEngineDesc*>(engines->data)),
               "/usr/share/icons/hicolor/scalable/apps/velmorkivra.svg");
  g_list_free(engines);
  g_object_unref(component);
}

TEST_F(StagedInstall, TheShippedDataTravelsWithItsLicenceTexts) {
  const fs::path doc = m_usr / "share/doc/velmor-kivra";
  const std::string copyright = ReadFile(doc / "copyright");
  for (const std::string& package : DataSourcePackages()) {
    SCOPED_TRACE(package);
    EXPECT_EQ(ReadFile(doc / "data-licences" / package), ReadFile("/usr/share/doc/" + package + "/copyright"));
    EXPECT_NE(copyright.find(package), std::string::npos);
  }
  for (const char* data :
       {"ta_main.data", "dictionaryz.data", "unicode_names.dat.z", "kivra-tamil.fpk2", "kivra10pro.fpk"})
    EXPECT_NE(copyright.find(data), std::string::npos) << data;
}

TEST(InstallPrefix, OneTheDesktopEntriesCannotNameIsRefusedBeforeAnythingIsInstalled) {
  const fs::path prefix = MakeTempDir("prefix") / "with space";
  const ProgramRun install = InstallSuite(prefix, {}, MakeTempDir("home"));
  EXPECT_NE(install.status, 0);
  EXPECT_NE((install.output + install.errors).find("must be an absolute path"), std::string::npos)
      << install.output << install.errors;
  EXPECT_FALSE(fs::exists(prefix));
}

// The platform layer's look-up from the installed layout: a program in
// <prefix>/bin or <prefix>/libexec finds <prefix>/share/<program>, also when
// started through a link from elsewhere; nothing when the folder is absent.
TEST(InstalledLayout, ProgramsFindTheirResourcesInTheSharedFolderOfTheirPrefix) {
  unsetenv("VELMOR_RESOURCES_DIR");
  const fs::path prefix = fs::canonical(MakeTempDir("prefix"));
  const fs::path links = MakeTempDir("links");
  const struct {
    const char* folder;
    const char* program;
    bool hasResources;
  } cases[] = {{"bin", "Wordbench", true}, {"libexec", "VelmorKivra", true}, {"bin", "TarnelReader", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const fs::path executable = prefix / c.folder / c.program;
    fs::create_directories(executable.parent_path());
    fs::copy_file(std::getenv("VELMOR_RESOURCES_PROBE"), executable);
    if (c.hasResources) fs::create_directories(prefix / "share" / c.program);
    const std::string expected = c.hasResources ? (prefix / "share" / c.program).string() + "\n" : "\n";
    EXPECT_EQ(RunProgram(executable, {}).output, expected);
    fs::create_symlink(executable, links / c.program);
    EXPECT_EQ(RunProgram(links / c.program, {}).output, expected);
  }
}

}  // namespace
}  // namespace velmor::packaging::testing
