// The console's application object: one console per user, the suite's usage
// queue, the command line and the main window.
//
// Exit status: 0 after a normal run or a complete silent uninstall;
// kExitUninstallFailed when the silent uninstall left fonts behind or could
// not reach the font folder; kExitAnotherConsoleRuns when another console
// runs. A plain start then brings the running console's window to the front;
// a start with a switch does nothing at all.
#pragma once

#include <wx/app.h>

#include <memory>
#include <string>

#include "shared/app/SingleInstance.h"

namespace velmor::console {

class MainFrame;

class MyApp : public wxApp {
 public:
  static constexpr char kProgramName[] = "VelmorKivraManager";
  static constexpr int kExitUninstallFailed = 1;
  static constexpr int kExitAnotherConsoleRuns = 2;

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

  // The command line's silent uninstall, run from main before the toolkit
  // starts, so that it works without a display: takes the console's lock,
  // removes the fonts and answers the exit status.
  static int RunSilentUninstall();
  // The removal itself; true when every font of the suite was removed.
  static bool PerformUninstall();

 private:
  std::unique_ptr<velmor::app::SingleInstance> m_singleInstanceChecker;
  std::string m_deferredCommand;
  int m_exitCode = -1;  // set when the program ends without running its window
  bool m_queueOpened = false;
};

}  // namespace velmor::console
