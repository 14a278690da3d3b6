// What an uninstall of the suite removes, and where the suite is installed.
// The console removes only the suite's fonts (unregistered and deleted from
// the private font folder); the programs are removed by the user.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::console {

struct FontRemoval {
  bool complete = false;  // the private font folder is empty and unregistered
  std::string problem;    // why not, for the user; empty when complete
};

// Unregisters and deletes every font of the suite. Never throws: a private
// folder that cannot be located or created, or a file that stays, is
// reported in the result.
FontRemoval RemoveSuiteFonts();

// The suite's install locations, which the uninstall guide opens: the
// folder of the programs (the console's own, "<prefix>/bin") and the folder
// of the input method's engine beside it ("<prefix>/libexec").
struct SuiteFolders {
  std::filesystem::path programs;
  std::filesystem::path inputMethod;
};
SuiteFolders SuiteInstallFolders();

}  // namespace velmor::console
