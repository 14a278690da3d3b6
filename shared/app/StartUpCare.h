// What every desktop program of the suite does as it starts, once its log
// target is in place (AppLogging.h) and before it makes its window:
//  - removes the private temporary folders that its user's ended processes
//    left (platform::RemoveStalePrivateFolders): spoken audio, decrypted
//    copies;
//  - ends on SIGTERM and SIGINT as when its windows close, so that the files
//    they made are removed (EndCleanlyOnTerminationSignals, CleanEnd.h);
//  - tells the person, once for each, of a damaged settings file that was
//    set aside, and where it is kept.
#pragma once

#include <wx/string.h>

namespace velmor::app {

void StartUpCare();

// The words a person reads about a damaged settings file.
wxString DamagedSettingsMessage(const wxString& file, const wxString& keptAs);

}  // namespace velmor::app
