// Where the console finds font packs: among its resources, and in the folder
// the add-on pack downloads are written to.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

namespace velmor::dialogs {

// "<per-user data folder of the program>/fontpacks":
// $XDG_DATA_HOME/<program name>/fontpacks (default ~/.local/share/...). The
// program name is the application's name (the executable's name unless the
// program sets another). Not created here.
wxString GetDownloadedFontPacksDir();

// The regular files (links to them count) directly in
// GetDownloadedFontPacksDir() whose extension, ignoring case, is ".fpk" or
// ".fpk2", in listing order. Empty when the folder is missing; a file-system
// error is written to standard error and ends the listing with what was found.
std::vector<std::string> GetDownloadedFontPackNames();

// The packs among the program's resources: every ".fpk", then every ".fpk2".
std::vector<std::string> GetFontPackNames();

}  // namespace velmor::dialogs
