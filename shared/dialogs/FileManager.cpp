#include "shared/dialogs/FileManager.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "platform/url_opener.h"

namespace velmor::dialogs {

void OpenDirectoryInFileManager(const wxString& folder) {
  if (!wxDirExists(folder)) {
    wxLogError("Directory does not exist: %s", folder);
    return;
  }
  const wxScopedCharBuffer utf8 = folder.utf8_str();
  velmor::platform::OpenFolder(std::string(utf8.data(), utf8.length()));
}

}  // namespace velmor::dialogs
