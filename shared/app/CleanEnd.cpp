#include "shared/app/CleanEnd.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/termination_signals.h"
#include "shared/app/ToolkitDialogs.h"

namespace velmor::app {

namespace {

// How long a dialog that could not be cancelled yet waits for the next try.
constexpr int kRetryMs = 50;

std::atomic<bool> g_ending{false};

void CloseEverything() {
  const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) window->Close(/*force=*/true);
  if (wxTheApp) wxTheApp->ExitMainLoop();
}

// Follows the modal dialogs being shown, innermost last, and ends them once
// the program is ending. A window must not be destroyed while a dialog of it
// runs (it may be an object on the stack of the code that shows it), and a
// dialog's loop ends only while it is the loop that runs: so the innermost
// dialog is cancelled, and when it has returned the next one, until none is
// left and the program finishes.
class OpenDialogs final : public wxModalDialogHook, private wxTimer {
 public:
  OpenDialogs() { Register(); }

  void SetFinish(std::function<void()> finish) { m_finish = std::move(finish); }

  // On the UI thread, once the program is ending.
  void Continue() {
    if (m_open.empty()) {
      if (m_finished) return;
      m_finished = true;
      m_finish ? m_finish() : CloseEverything();
      return;
    }
    wxDialog* innermost = m_open.back();
    if (innermost == m_cancelled) return;  // its Exit comes
    if (innermost->IsModal()) {
      innermost->EndModal(wxID_CANCEL);
      m_cancelled = innermost;
    } else if (CancelToolkitDialog(innermost->GetHandle())) {
      m_cancelled = innermost;
    } else if (!IsRunning()) {
      // Not shown yet: tried again shortly.
      StartOnce(kRetryMs);
    }
  }

 protected:
  int Enter(wxDialog* dialog) override {
    // Nothing more is asked of a person once the program is ending.
    if (g_ending) return wxID_CANCEL;
    m_open.push_back(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    const auto found = std::find(m_open.rbegin(), m_open.rend(), dialog);
    if (found != m_open.rend()) m_open.erase(std::next(found).base());
    if (m_cancelled == dialog) m_cancelled = nullptr;
    // Once the code that showed it has gone on, in the loop that runs then.
    if (g_ending && wxTheApp) wxTheApp->CallAfter([this] { Continue(); });
  }

 private:
  void Notify() override { Continue(); }

  std::vector<wxDialog*> m_open;
  wxDialog* m_cancelled = nullptr;  // asked to end, not returned yet
  bool m_finished = false;
  std::function<void()> m_finish;
};

// Lives as long as the program.
OpenDialogs* g_dialogs = nullptr;

OpenDialogs& Dialogs() {
  if (!g_dialogs) g_dialogs = new OpenDialogs;
  return *g_dialogs;
}

}  // namespace

void EndCleanlyOnTerminationSignals(std::function<void()> finish) {
  Dialogs().SetFinish(std::move(finish));
  velmor::platform::CallOnTerminationSignal(
      [](int signal) { EndCleanly(wxString::Format("signal %d (%s)", signal, strsignal(signal))); });
}

void EndCleanly(const wxString& why) {
  // On the caller's thread: queuing an event is safe from any thread.
  if (!wxTheApp) return;
  wxTheApp->CallAfter([why] {
    if (g_ending.exchange(true)) return;
    wxLogMessage("Ending on %s", why);
    Dialogs().Continue();
  });
}

bool EndingCleanly() { return g_ending; }

}  // namespace velmor::app
