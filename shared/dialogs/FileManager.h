// Showing a folder in the desktop's file manager.
#pragma once

#include <wx/string.h>

namespace velmor::dialogs {

// Opens the folder in the file manager when it exists; otherwise logs
// "Directory does not exist: %s".
void OpenDirectoryInFileManager(const wxString& folder);

}  // namespace velmor::dialogs
