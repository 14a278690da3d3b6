// How a desktop program ends when the system asks it to (SIGTERM at logout
// or from `kill`, SIGINT from Control+C): as if its windows were closed, so
// that their destructors stop what runs and remove the temporary files they
// made, rather than dying with those files left behind.
#pragma once

namespace velmor::app {

// From now on the first SIGTERM or SIGINT, on the UI thread: logs which
// signal came, cancels the open modal dialogs, then closes every top-level
// window (no veto) and ends the main loop; the program leaves OnRun and runs
// OnExit as after its last window closed. A second signal ends the program
// at once (the default action). Call in OnInit, after the log target is set.
// A dialog that GTK runs itself (wxMessageDialog, wxMessageBox) cannot be
// cancelled: a program that asks questions that may be open when the signal
// comes shows them as wxGenericMessageDialog.
void EndCleanlyOnTerminationSignals();

}  // namespace velmor::app
