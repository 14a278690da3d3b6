// This build installed into a fresh prefix of the test, as a person installs
// it, with the environment of a desktop that knows only that installation:
// the prefix's share folder first among the data folders (desktop entries,
// icons, the handler cache), the programs' services pointed nowhere.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "packaging/tests/installed_programs.h"
#include "packaging/tests/suite_install.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::packaging::testing {

// Said when a desktop entry does not name the installed program.
inline constexpr char kEntryInstallHint[] =
    "(install the entry with velmor_install_desktop_entry(<file> <program>), cmake/VelmorInstall.cmake)";

class InstalledSuiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the processes show it, for finding the installed programs among them.
    m_prefix = std::filesystem::canonical(velmor::testing::MakeTempDir("prefix"));
    const std::filesystem::path home = velmor::testing::MakeTempDir("installer-home");
    const ProgramRun install = InstallSuite(m_prefix, {}, home);
    ASSERT_EQ(install.status, 0) << install.output << install.errors;
    ASSERT_TRUE(FilesUnder(home).empty()) << "the install step wrote into the home folder";
    AdoptOrphans();
    // The installed programs find their resources with nothing set.
    unsetenv("VELMOR_RESOURCES_DIR");
    const std::string nowhere = "http://127.0.0.1:1";
    m_environment = {
        {"XDG_DATA_DIRS", (m_prefix / "share").string() + ":/usr/share"},
        {"VELMOR_LOG_STDERR", "1"},
        // The word-list editor's icon path, which the tests look for, is a
        // debug line.
        {"VELMOR_DEBUG", "1"},
        // GLib's launch helper would hand a started program's output to the
        // journal where there is one; the test reads it.
        {"GIO_LAUNCH_DESKTOP", "/usr/bin/env"},
        {"VELMOR_FONT_SERVICE_URL", nowhere},
        {"VELMOR_DICTIONARY_SERVICE_URL", nowhere},
        {"VELMOR_ACTIVITY_SERVICE_URL", nowhere},
    };
  }

  // Ends what the test started.
  void TearDown() override {
    for (const InstalledProgram& program : SuitePrograms())
      for (const pid_t pid : ProcessesOf(program.executable(m_prefix))) Stop(pid);
  }

  // The one running copy of the installed program, once it shows a window
  // (0 when none did in time).
  pid_t WaitForWindowOf(const InstalledProgram& program) {
    std::vector<pid_t> running;
    velmor::testing::PollUntil([&] { return !(running = ProcessesOf(program.executable(m_prefix))).empty(); });
    if (running.size() != 1) {
      ADD_FAILURE() << running.size() << " copies of " << program.name << " run";
      return 0;
    }
    if (!velmor::testing::WaitForWindowOf(running[0])) {
      ADD_FAILURE() << program.name << " shows no window";
      return 0;
    }
    return running[0];
  }

  // Checks what shows that the started program read its installed
  // resources; `output` gives what it has written so far.
  void ExpectFoundItsResources(const InstalledProgram& program, const std::function<std::string()>& output);

  std::filesystem::path m_prefix;
  Environment m_environment;
};

}  // namespace velmor::packaging::testing
