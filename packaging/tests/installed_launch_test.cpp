// The installed desktop programs as the desktop knows them: each desktop
// entry passes desktop-file-validate, starts the installed program and
// claims the program's URL schemes; GIO resolves each scheme to it; and
// opening each launch URL (as the shared launchers do) starts the installed
// program, which finds its installed resources with no variable set.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "packaging/tests/installed_suite_fixture.h"

namespace velmor::packaging::testing {
namespace {

namespace fs = std::filesystem;
using velmor::testing::ChildProgram;
using velmor::testing::PollUntil;

// The icon the entry names, installed in the hicolor theme of the prefix.
bool IconInstalled(const fs::path& share, const std::string& icon) {
  std::error_code ec;
  for (fs::directory_iterator size(share / "icons/hicolor", ec), end; !ec && size != end; size.increment(ec)) {
    for (const char* extension : {".png", ".svg"})
      if (fs::is_regular_file(size->path() / "apps" / (icon + extension))) return true;
  }
  return false;
}

// Every "Exec=" line of the file, actions' included.
std::vector<std::string> ExecLines(const fs::path& entry) {
  std::vector<std::string> lines;
  std::ifstream in(entry);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Exec=", 0) == 0) lines.push_back(line.substr(5));
  return lines;
}

// The desktop entry GIO picks for the URL scheme, as `gio mime` names it.
std::string DefaultHandler(const std::string& scheme, const Environment& environment) {
  const ProgramRun query = RunProgram("/usr/bin/gio", {"mime", "x-scheme-handler/" + scheme}, environment);
  std::smatch found;
  static const std::regex line("Default application for .*: (.*)");
  return std::regex_search(query.output, found, line) ? found[1].str() : "(none) " + query.output + query.errors;
}

class DesktopProgram : public InstalledSuiteTest, public ::testing::WithParamInterface<InstalledProgram> {
 protected:
  void SetUp() override {
    if (const std::string reason = GetParam().skipReason(); !reason.empty()) GTEST_SKIP() << reason;
    InstalledSuiteTest::SetUp();
  }

  fs::path Entry() const { return m_prefix / "share/applications" / (GetParam().name + ".desktop"); }
};

TEST_P(DesktopProgram, ItsEntryValidatesAndItsSchemesResolveToIt) {
  const InstalledProgram& program = GetParam();
  ASSERT_TRUE(fs::is_regular_file(Entry())) << Entry();

  const ProgramRun validation = RunProgram("/usr/bin/desktop-file-validate", {Entry().string()});
  EXPECT_EQ(validation.status, 0);
  EXPECT_EQ(validation.output + validation.errors, "");

  // The entry (and each of its actions) starts the installed program.
  const std::string installed = program.executable(m_prefix).string();
  for (const std::string& exec : ExecLines(Entry()))
    EXPECT_TRUE(exec == installed || exec.rfind(installed + " ", 0) == 0) << exec << " " << kEntryInstallHint;
  const std::vector<std::string> exec = DesktopEntryValues(Entry(), "Exec");
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_EQ(exec[0], installed + " %u") << kEntryInstallHint;  // the URL as the first argument

  const std::vector<std::string> icon = DesktopEntryValues(Entry(), "Icon");
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_TRUE(IconInstalled(m_prefix / "share", icon[0])) << icon[0];

  const std::vector<std::string> types = DesktopEntryValues(Entry(), "MimeType");
  ASSERT_EQ(types.size(), 1u);
  for (const std::string& scheme : program.schemes) {
    EXPECT_NE(types[0].find("x-scheme-handler/" + scheme + ";"), std::string::npos) << scheme;
    EXPECT_EQ(DefaultHandler(scheme, m_environment), program.name + ".desktop") << scheme;
  }
}

class LaunchUrls : public DesktopProgram {};

TEST_P(LaunchUrls, StartTheInstalledProgram) {
  const InstalledProgram& program = GetParam();
  int shown = 0;
  for (const std::string& url : program.launchUrls) {
    SCOPED_TRACE(url);
    ChildProgram opener("/usr/bin/gio", {"open", url}, m_environment);
    EXPECT_EQ(opener.WaitForExit(), 0) << opener.Errors();
    const pid_t pid = WaitForWindowOf(program);
    ASSERT_NE(pid, 0) << opener.Output() << opener.Errors();
    velmor::testing::RunEventLoopFor(1000);
    velmor::testing::SaveScreenshotOfProcess(pid, "InstalledSuite." + program.name + "." + std::to_string(++shown));
    ExpectFoundItsResources(program, [&] { return opener.Output() + opener.Errors(); });
    Stop(pid);
  }
}

INSTANTIATE_TEST_SUITE_P(InstalledSuite, DesktopProgram, ::testing::ValuesIn(DesktopPrograms()),
                         [](const ::testing::TestParamInfo<InstalledProgram>& info) { return info.param.name; });
// The palette has no launcher of its own: the input menu opens it (installed_engine_test.cpp).
INSTANTIATE_TEST_SUITE_P(InstalledSuite, LaunchUrls, ::testing::ValuesIn(ProgramsWithLaunchUrls()),
                         [](const ::testing::TestParamInfo<InstalledProgram>& info) { return info.param.name; });

}  // namespace
}  // namespace velmor::packaging::testing
