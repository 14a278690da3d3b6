#include "shared/app/CleanEnd.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <cstring>
#include <vector>

#include "platform/termination_signals.h"

namespace velmor::app {

namespace {

std::vector<wxWindow*> TopLevelWindows() { return {wxTopLevelWindows.begin(), wxTopLevelWindows.end()}; }

void CloseEverything() {
  for (wxWindow* window : TopLevelWindows()) window->Close(/*force=*/true);
  if (wxTheApp) wxTheApp->ExitMainLoop();
}

// A modal dialog runs a loop of its own: end it first, then close the
// windows once the code that showed it has gone on.
void EndProgram() {
  bool modal = false;
  for (wxWindow* window : TopLevelWindows()) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsModal()) {
      dialog->EndModal(wxID_CANCEL);
      modal = true;
    }
  }
  if (modal && wxTheApp) {
    wxTheApp->CallAfter([] { EndProgram(); });
    return;
  }
  CloseEverything();
}

}  // namespace

void EndCleanlyOnTerminationSignals() {
  velmor::platform::CallOnTerminationSignal([](int signal) {
    // On the watcher's thread: queuing an event is safe from any thread.
    if (!wxTheApp) return;
    wxTheApp->CallAfter([signal] {
      wxLogMessage("Ending on signal %d (%s)", signal, strsignal(signal));
      EndProgram();
    });
  });
}

}  // namespace velmor::app
