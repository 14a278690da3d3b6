// The console's command line. Each argument is compared whole and with its
// letter case: "/uninstall", "--uninstall" or "-u" removes the suite's fonts
// without a window (the arguments after it are not looked at);
// "--uninstall-ui" opens the uninstall guide once the window is up. Anything
// else (a launch URL, an unknown switch) is ignored.
#pragma once

#include <string>
#include <vector>

namespace velmor::console {

struct ConsoleCommand {
  bool uninstall = false;       // remove the fonts and end
  std::string deferredCommand;  // run once the window exists; empty for none
};

// `arguments` without the program's name.
ConsoleCommand ReadConsoleCommandLine(const std::vector<std::string>& arguments);

}  // namespace velmor::console
