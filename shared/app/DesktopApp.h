// The application object every desktop program of the suite derives from:
// the start-up every program shares, with only what is its own left to it.
//
// OnInit, in this order:
//   1. the program's log target (AppLogging.h), before anything logs, and
//      the care every program takes at start (StartUpCare.h);
//   2. ReadLaunch(): what this copy was started for, from its command line;
//   3. the single-instance guard (SingleInstance.h): a later copy hands its
//      message to the running one (or, for a lock-only launch, only takes
//      the lock), and then ends through OnOtherCopy();
//   4. the copy that runs (roles First and Unguarded): StartProgram() makes
//      its window, and later copies' messages arrive in OnHandOver().
// A start that ends before the event loop does so with the status it chose
// (EndWith), which OnRun returns instead of running the loop; a start that
// fails (a hook answering false) ends as the toolkit ends a failed OnInit.
//
//   class ReaderApp : public velmor::app::DesktopApp {
//    public:
//     ReaderApp() : DesktopApp("TarnelReader", CommandLine::UrlOrSelection) {}
//    protected:
//     bool StartProgram(const Launch& launch) override { ... make the window ... }
//     void OnHandOver(const HandOverMessage& message) override { ... }
//   };
//   wxIMPLEMENT_APP_NO_MAIN(ReaderApp);
//   int main(int argc, char** argv) { return velmor::app::RunDesktopApp(argc, argv); }
#pragma once

#include <wx/app.h>

#include <memory>
#include <optional>
#include <string>

#include "shared/app/HandOverMessage.h"
#include "shared/app/SingleInstance.h"

namespace velmor::app {

class DesktopApp : public wxApp {
 public:
  // What the default command line holds besides one optional URL.
  enum class CommandLine {
    UrlOnly,
    UrlOrSelection,  // also "--selection" (ParseLaunchCommandLine)
  };

  // What this copy was started for.
  struct Launch {
    // Handed to a running copy; the first copy handles it itself.
    HandOverMessage message;
    // Only the lock: no hand-over, and a later copy is not listened to.
    bool lockOnly = false;
  };

  ~DesktopApp() override;

  bool OnInit() final;
  int OnRun() final;
  // Stops listening and releases the lock (ReleaseInstance). A program that
  // overrides it calls it last.
  int OnExit() override;

 protected:
  // `program` names the program in the system log and its single-instance
  // lock and socket, unless `instanceName` names them.
  explicit DesktopApp(std::string program, CommandLine commandLine = CommandLine::UrlOnly,
                      std::string instanceName = {});

  // The launch from the command line (ParseLaunchCommandLine, HandOverFor).
  // A line that does not parse writes the parser's usage to standard error
  // and fails the start. A program that reads its own command line answers
  // here; none ends the start (after EndWith, with that status).
  virtual std::optional<Launch> ReadLaunch();
  // Another copy runs: it has the message (HandedOver), holds the lock of a
  // lock-only launch (AnotherRuns), or did not take the message
  // (Unreachable). By default the first two end with status 0 and the last
  // fails the start. Answers as OnInit does.
  virtual bool OnOtherCopy(SingleInstance::Role role);
  // This copy runs the program: makes its window and handles the launch's
  // own message. Answers as OnInit does.
  virtual bool StartProgram(const Launch& launch) = 0;
  // A later copy's message, on the UI thread.
  virtual void OnHandOver(const HandOverMessage& message) = 0;

  // Ends the start with `status` instead of running the event loop; true,
  // for the hooks to answer with.
  bool EndWith(int status);
  // Stops listening and releases the lock now: a copy started from here on
  // runs the program itself.
  void ReleaseInstance();
  // The launch from the command line as the default ReadLaunch reads it;
  // none (after writing the usage to standard error) when it does not parse.
  std::optional<Launch> ParseCommandLine() const;
  const std::string& Program() const { return m_program; }
  // What the single-instance guard made of this copy (First before the
  // guard is up).
  SingleInstance::Role Role() const { return m_role; }

 private:
  std::string m_program;
  CommandLine m_commandLine;
  std::string m_instanceName;
  std::unique_ptr<SingleInstance> m_instance;
  SingleInstance::Role m_role = SingleInstance::Role::First;
  int m_exitCode = -1;  // set when this copy ends without running the event loop
};

// A desktop program's main(): prepares the toolkit (PrepareToolkit) and runs
// the application that wxIMPLEMENT_APP_NO_MAIN registered.
int RunDesktopApp(int argc, char** argv);

}  // namespace velmor::app
