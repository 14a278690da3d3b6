/*
 * Removes the suite's fonts for the uninstall guide and the silent uninstall, and derives the
 * install folders from the console's own path.
 */
#include "apps/manager/console/SuiteUninstall.h"

#include <exception>

#include "apps/manager/fonts/FontInstaller.h"
#include "platform/executable.h"

namespace velmor::console {

FontRemoval RemoveSuiteFonts() {
  FontRemoval result;
  try {
    fonts::FontInstaller installer;
    if (installer.UninstallFonts() != 1) {
      result.problem = "The suite's font folder could not be read.";
      return result;
    }
    const std::string folder = fonts::FontInstaller::GetApplicationSupportFontDirectoryUrl();
    // The return value above does not settle it alone: complete is set only once the folder is
    // seen to be empty.
    if (!fonts::FontInstaller::IsDirectoryEmpty(folder)) {
      result.problem = "Some fonts could not be removed from " + folder + ".";
      return result;
    }
    result.complete = true;
  } catch (const std::exception& e) {
    result.problem = e.what();
  }
  return result;
}

// An executable at /usr/bin/VelmorKivraManager gives /usr/bin and /usr/libexec; an unknown path
// leaves both folders empty.
SuiteFolders SuiteInstallFolders() {
  SuiteFolders folders;
  const std::filesystem::path executable = velmor::platform::ExecutableFilePath();
  if (executable.empty()) return folders;
  folders.programs = executable.parent_path();
  // The engine is installed beside the programs' folder, as
  // <prefix>/libexec/VelmorKivra.
  folders.inputMethod = folders.programs.parent_path() / "libexec";
  return folders;
}

}  // namespace velmor::console
