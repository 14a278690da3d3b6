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
#include <wx/frame.h>
#include <wx/weakref.h>

#include <string>

#include "apps/manager/console/ConsoleCommandLine.h"
#include "shared/app/DesktopApp.h"

namespace velmor::console {

class ConsoleApp : public velmor::app::DesktopApp {
 public:
  static constexpr char kProgramName[] = "VelmorKivraManager";
  static constexpr int kExitUninstallFailed = 1;
  static constexpr int kExitAnotherConsoleRuns = 2;

  ConsoleApp();

  // Closes the usage queue, then releases the lock.
  int OnExit() override;

  // The command line's silent uninstall, run from main before the toolkit
  // starts, so that it works without a display: takes the console's lock,
  // removes the fonts and answers the exit status.
  static int RunSilentUninstall();
  // The removal itself; true when every font of the suite was removed.
  static bool PerformUninstall();

 protected:
  // The console's own command line (ConsoleCommandLine.h). A plain start
  // (the launcher, the input method's URL) asks a running console to come to
  // the front. The guide's start hands its switch over, and a running
  // console ignores it. (The silent uninstall never comes here: main runs it
  // without the toolkit.)
  std::optional<Launch> ReadLaunch() override;
  // Every other copy ends with kExitAnotherConsoleRuns.
  bool OnOtherCopy(velmor::app::SingleInstance::Role role) override;
  // Opens the usage queue and the window (and the uninstall guide in it
  // once the event loop runs).
  bool StartProgram(const Launch& launch) override;
  void OnHandOver(const velmor::app::HandOverMessage& message) override;

 private:
  ConsoleCommand m_command;
  wxWeakRef<wxFrame> m_frame;  // null once the window has gone
  bool m_queueOpened = false;
};

}  // namespace velmor::console
