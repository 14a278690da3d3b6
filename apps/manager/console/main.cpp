// The console "VelmorKivraManager". The silent uninstall needs no window and
// no display: it runs before the toolkit starts.
#include <string>
#include <vector>

#include "apps/manager/console/ConsoleApp.h"
#include "apps/manager/console/ConsoleCommandLine.h"

wxIMPLEMENT_APP_NO_MAIN(velmor::console::ConsoleApp);

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (velmor::console::ReadConsoleCommandLine(arguments).uninstall)
    return velmor::console::ConsoleApp::RunSilentUninstall();
  return velmor::app::RunDesktopApp(argc, argv);
}
