/*
 * Reduces the arguments to one ConsoleCommand in a single pass; a silent uninstall wins over the
 * guide, so "--uninstall-ui -u" gives uninstall set and deferredCommand empty.
 */
#include "apps/manager/console/ConsoleCommandLine.h"

namespace velmor::console {

ConsoleCommand ReadConsoleCommandLine(const std::vector<std::string>& arguments) {
  ConsoleCommand command;
  for (const std::string& argument : arguments) {
    if (argument == "/uninstall" || argument == "--uninstall" || argument == "-u") {
      command.uninstall = true;
      command.deferredCommand.clear();  // the window never opens
      return command;
    }
    if (argument == "--uninstall-ui") command.deferredCommand = argument;
  }
  return command;
}

}  // namespace velmor::console
