// The suite's programs as they are installed: where each program goes, the
// URL schemes its desktop entry claims, the URLs that start it, and whether
// it reads resources of its own. The one table every installation test
// walks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmor::packaging::testing {

struct InstalledProgram {
  std::string name;    // executable, desktop entry, icon and resources folder
  std::string folder;  // "bin", or "libexec" for the input method's engine
  std::vector<std::string> schemes;
  // URLs the desktop opens for it: the shared launchers' launch URLs (and
  // the dictionary's look-up URL).
  std::vector<std::string> launchUrls;
  // The input menu's item that opens its launch URL ("<scheme>://action/fromKivrIME").
  std::string menuItem;
  bool hasResources = false;
  // On its way to main with its own install rules: skipped, with a message,
  // while this build has no such program.
  bool landing = false;

  bool desktopProgram() const { return folder == "bin"; }
  // Built by this build (the test's VELMOR_BUILT_PROGRAMS).
  bool built() const;
  // Why the test skips it, or empty when it is checked; a program that is not
  // marked landing is always checked (and fails when it is missing).
  std::string skipReason() const;
  std::filesystem::path executable(const std::filesystem::path& prefix) const { return prefix / folder / name; }
};

const std::vector<InstalledProgram>& SuitePrograms();
std::vector<InstalledProgram> DesktopPrograms();
std::vector<InstalledProgram> ProgramsWithLaunchUrls();

}  // namespace velmor::packaging::testing
