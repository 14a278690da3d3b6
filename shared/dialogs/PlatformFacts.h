// Facts about the platform the program runs on.
//
// The suite's desktop code was written for one desktop platform and has a few
// branches for it (the console's fonts refresh, for one). On Linux those
// branches run through the Linux stand-ins of the platform layer, so
// isMacOS() answers true here: it means "the suite's own desktop platform",
// not the vendor's system. isWindows() is false. The name the programs report
// to services and in usage records is GetKivraPlatform(): "Linux".
#pragma once

#include <wx/string.h>

namespace velmor::dialogs {

bool isMacOS();
bool isWindows();
wxString GetKivraPlatform();

}  // namespace velmor::dialogs
