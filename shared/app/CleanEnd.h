// How a program of the suite ends when the system asks it to (SIGTERM at
// logout or from `kill`, SIGINT from Control+C) or when what it serves goes
// away (the input method's IBus daemon): as if its windows were closed, so
// that their destructors stop what runs and remove the temporary files they
// made, and OnExit saves what a normal quit saves, rather than dying with
// those files left behind.
//
// Whatever dialogs are open when the end comes are cancelled first, the
// innermost first and each outer one once the one above it has returned
// (a dialog's loop can only be ended while it is the loop that runs), the
// toolkit's own (wxMessageDialog, wxMessageBox) as well as wx's; from then
// on a dialog the code asks for is not shown and answers Cancel at once.
#pragma once

#include <wx/string.h>

#include <functional>

namespace velmor::app {

// From now on the first SIGTERM or SIGINT calls EndCleanly. A second signal
// ends the program at once (the default action). `finish` is what ends the
// program once no dialog is open; by default every top-level window closes
// (no veto) and the main loop ends, so the program leaves OnRun and runs
// OnExit as after its last window closed. Call in OnInit, after the log
// target is set and before any dialog is shown.
void EndCleanlyOnTerminationSignals(std::function<void()> finish = {});

// Ends the program as a termination signal does: logs `why`, cancels the
// open dialogs, then calls the `finish` given above. Once: later calls do
// nothing. From any thread; the work is done on the UI thread.
void EndCleanly(const wxString& why);

// True once EndCleanly has begun: code that goes on after a cancelled dialog
// may leave out what only delays the end.
bool EndingCleanly();

}  // namespace velmor::app
