#include "shared/app/CleanEnd.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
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

// Counts the modal dialogs being shown. A window must not be destroyed while
// a dialog of it runs (it may be an object on the stack of the code that
// shows it): once the program is ending, the last dialog to return closes
// the windows.
class OpenDialogs : public wxModalDialogHook {
 public:
  OpenDialogs() { Register(); }
  bool Ending() const { return m_ending; }
  void End() {
    m_ending = true;
    if (m_open == 0) CloseEverything();
  }

 protected:
  int Enter(wxDialog*) override {
    ++m_open;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {
    if (--m_open == 0 && m_ending && wxTheApp) wxTheApp->CallAfter([] { CloseEverything(); });
  }

 private:
  int m_open = 0;
  bool m_ending = false;
};

OpenDialogs* g_dialogs = nullptr;

// A modal dialog runs a loop of its own: end it (as Cancel) first, then
// close the windows once the code that showed it has gone on.
void EndProgram() {
  for (wxWindow* window : TopLevelWindows()) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  }
  g_dialogs->End();
}

}  // namespace

void EndCleanlyOnTerminationSignals() {
  // Lives as long as the program.
  if (!g_dialogs) g_dialogs = new OpenDialogs;
  velmor::platform::CallOnTerminationSignal([](int signal) {
    // On the watcher's thread: queuing an event is safe from any thread.
    if (!wxTheApp) return;
    wxTheApp->CallAfter([signal] {
      if (g_dialogs->Ending()) return;
      wxLogMessage("Ending on signal %d (%s)", signal, strsignal(signal));
      EndProgram();
    });
  });
}

}  // namespace velmor::app
