/*
 * Finds font packs in two places: the downloaded ones by listing a folder under the user's data
 * home, named after the running program, and the bundled ones through the support library. The
 * listing recomputes the folder on every call, so new downloads show up without a restart.
 */
#include "shared/dialogs/FontPackPaths.h"

#include <wx/app.h>

#include <filesystem>
#include <string>

#include "platform/executable.h"
#include "platform/user_folders.h"
#include "shared/dialogs/DialogsLog.h"
#include "shared/support/URLHandler.h"

namespace velmor::dialogs {

namespace fs = std::filesystem;

namespace {

std::string ProgramName() {
  if (wxTheApp) {
    const wxString name = wxTheApp->GetAppName();
    if (!name.empty()) return std::string(name.utf8_str());
  }
  return velmor::platform::ExecutableFilePath().filename().string();
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

wxString GetDownloadedFontPacksDir() {
  const fs::path home = velmor::platform::UserDataHome();
  const std::string program = ProgramName();
  // Without a home the joined path would be relative to the working directory.
  if (home.empty() || program.empty()) return wxString();
  return wxString::FromUTF8((home / program / "fontpacks").string());
}

std::vector<std::string> GetDownloadedFontPackNames() {
  // Listed from the very folder the downloads are written to.
  const std::string folder(GetDownloadedFontPacksDir().utf8_str());
  std::vector<std::string> paths;
  if (folder.empty()) return paths;
  // With an error code, a failed check counts as a missing folder instead of throwing.
  std::error_code ec;
  if (!fs::exists(folder, ec)) return paths;
  try {
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::error_code typeError;
      if (!entry.is_regular_file(typeError)) continue;
      const std::string ext = LowerAscii(entry.path().extension().string());
      // The extension is compared in lower case, so "A.FPK2" is listed too.
      if (ext == ".fpk" || ext == ".fpk2") paths.push_back(entry.path().string());
    }
  } catch (const fs::filesystem_error& e) {
    // Names gathered before the error are still returned.
    log::Error(kDialogsLog, std::string("Error accessing downloaded fonts directory: ") + e.what());
  }
  return paths;
}

std::vector<std::string> GetFontPackNames() { return support::getBundledFontPackPaths(); }

}  // namespace velmor::dialogs
