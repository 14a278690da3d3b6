// Facts about the platform the program runs on: the name the programs report
// to services and in usage records, "Linux".
#pragma once

#include <wx/string.h>

namespace velmor::dialogs {

wxString GetKivraPlatform();

}  // namespace velmor::dialogs
