/*
 * Runs the start-up steps in a fixed order and registers the notice for damaged settings. The
 * notice builds its text on the thread that found the damage and leaves the message box to the UI
 * thread's event loop.
 */
#include "shared/app/StartUpCare.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "platform/preferences_suite.h"
#include "platform/stale_private_folders.h"
#include "shared/app/CleanEnd.h"

namespace velmor::app {
namespace {

void TellOfDamagedSettings(const std::filesystem::path& file, const std::filesystem::path& keptAs) {
  // Found on any thread; told from the event loop.
  const wxString message =
      DamagedSettingsMessage(wxString::FromUTF8(file.string()), wxString::FromUTF8(keptAs.string()));
  // With no application object there is nothing to queue the box on, so the notice is dropped.
  if (!wxTheApp) return;
  // The text is captured by value because the box opens after this function has returned.
  wxTheApp->CallAfter([message] {
    wxMessageBox(message, "Settings", wxOK | wxICON_WARNING, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  });
}

}  // namespace

wxString DamagedSettingsMessage(const wxString& file, const wxString& keptAs) {
  return wxString::Format(
      "A settings file could not be read and was set aside: settings kept in it are back to their defaults.\n\n"
      "%s\n\nThe damaged copy is kept as:\n%s",
      file, keptAs);
}

void StartUpCare() {
  if (const int removed = platform::RemoveStalePrivateFolders(); removed > 0)
    wxLogInfo("Removed %d private folders left by ended processes", removed);
  EndCleanlyOnTerminationSignals();
  platform::SetDamagedPreferencesNotice(TellOfDamagedSettings);
}

}  // namespace velmor::app
