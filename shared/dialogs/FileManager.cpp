/*
 * Converts the folder's name to UTF-8 once, for the log and the opener alike, and passes it on
 * only if the directory exists.
 */
#include "shared/dialogs/FileManager.h"

#include <wx/filefn.h>

#include <string>

#include "platform/url_opener.h"
#include "shared/dialogs/DialogsLog.h"

namespace velmor::dialogs {

void OpenDirectoryInFileManager(const wxString& folder) {
  const wxScopedCharBuffer utf8 = folder.utf8_str();
  const std::string path(utf8.data(), utf8.length());
  if (!wxDirExists(folder)) {
    log::Error(kDialogsLog, "Directory does not exist: " + path);
    return;
  }
  velmor::platform::OpenFolder(path);
}

}  // namespace velmor::dialogs
