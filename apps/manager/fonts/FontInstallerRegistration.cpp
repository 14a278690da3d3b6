// The private font folder, registering and unregistering its fonts, and the
// uninstall.
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "apps/manager/fonts/FontInstaller.h"
#include "apps/manager/fonts/FontsLog.h"
#include "platform/user_folders.h"
#include "platform/user_fonts.h"
#include "shared/log/Join.h"

namespace velmor::fonts {

namespace fs = std::filesystem;

namespace {

void Append(std::string* text, const std::string& line) {
  if (text) *text += line;
}

bool IsHidden(const fs::path& entry) { return entry.filename().string().rfind('.', 0) == 0; }

// A path that can stand for a file: absolute.
bool UsablePath(const std::string& path) { return !path.empty() && fs::path(path).is_absolute(); }

// A font file as it was written: a file that is not empty and can be read
// (one emptied or made unreadable since counts as missing).
bool IsWholeFont(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size == 0) return false;
  std::ifstream font(file, std::ios::binary);
  char first = 0;
  return static_cast<bool>(font.get(first));
}

// The fonts in `folder` are installed: the marker is there, every file it
// lists is a whole font file of the folder, and at least one font is left.
// (A marker of an earlier version lists nothing: then the fonts left count.)
bool IsInstalled(const fs::path& folder) {
  std::ifstream marker(folder / FontInstaller::kInstalledMarker);
  if (!marker) return false;
  std::string name;
  while (std::getline(marker, name)) {
    if (name.empty()) continue;
    if (name.find('/') != std::string::npos || IsHidden(name) || !IsWholeFont(folder / name)) return false;
  }
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!IsHidden(it->path()) && it->is_regular_file(ec)) return true;
  return false;
}

}  // namespace

std::string FontInstaller::GetApplicationSupportFontDirectoryUrl() {
  const fs::path home = velmor::platform::UserDataHome();
  if (home.empty()) throw std::runtime_error("The user's data folder is unknown (HOME is not set)");
  const fs::path folder = home / "com.velmor.kivra" / ".appdata";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw std::runtime_error(ec.message());
  if (!fs::is_directory(folder, ec)) throw std::runtime_error("Not a folder: " + folder.string());
  return folder.string();
}

bool FontInstaller::IsDirectoryEmpty(const std::string& path) {
  try {
    if (!fs::exists(path)) return true;
    if (!fs::is_directory(path)) return false;
    return fs::is_empty(path);
  } catch (const fs::filesystem_error& e) {
    log::Error(kFontsLog, log::Join("Error checking directory: ", e.what()));
    return false;
  }
}

bool FontInstaller::IsPrivateFontDirectoryEmpty() {
  const fs::path folder = GetApplicationSupportFontDirectoryUrl();
  if (IsInstalled(folder)) return false;
  if (!IsDirectoryEmpty(folder.string())) {
    // Files of an installation that stopped before its end, or that lost
    // fonts since: the reads that follow write every font again.
    log::Notice(kFontsLog, "Removing the fonts of an unfinished installation");
    std::error_code ec;
    fs::remove(folder / kInstalledMarker, ec);
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
    velmor::platform::ReloadFontConfiguration();
  }
  return true;
}

std::int32_t FontInstaller::InstallFonts() {
  std::int32_t result = 0;
  std::vector<std::string> installed;
  for (const auto& pack : packs) {
    std::vector<std::string> files;
    for (const auto& font : pack.fonts) {
      if (font.extractedName.empty()) continue;  // read without writing
      files.push_back((fs::path(font.directory) / font.extractedName).string());
    }
    std::string errorText;
    bool folderRefused = false;
    if (Register(files, &errorText, &folderRefused)) {
      result += static_cast<std::int32_t>(files.size());
      for (const auto& file : files) installed.push_back(fs::path(file).filename().string());
    } else {
      log::Error(kFontsLog, log::Join("Error installing fonts in ", pack.name, ": ", errorText));
      // A font the system cannot use stays so; a registration that could
      // not be written may succeed next time.
      if (folderRefused) failures.push_back({pack.name, errorText});
    }
  }
  if (!installed.empty() && failures.empty()) WriteMarker(installed);
  return result;
}

void FontInstaller::WriteMarker(const std::vector<std::string>& fileNames) {
  // Written whole beside the fonts, then renamed into place: the marker is
  // there complete or not at all.
  const fs::path folder = GetApplicationSupportFontDirectoryUrl();
  const fs::path temporary = folder / (std::string(kInstalledMarker) + ".new");
  const std::set<std::string> unique(fileNames.begin(), fileNames.end());
  std::error_code ec;
  {
    std::ofstream marker(temporary, std::ios::trunc);
    for (const auto& name : unique) marker << name << "\n";
    marker.close();
    if (!marker) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(temporary, folder / kInstalledMarker, ec);
  if (ec) {
    fs::remove(temporary, ec);
    log::Error(kFontsLog, "Cannot mark the fonts as installed");
  }
}

bool FontInstaller::RegisterFontsAtURLs(const std::vector<std::string>& paths, std::string* errorText) {
  return Register(paths, errorText, nullptr);
}

bool FontInstaller::Register(const std::vector<std::string>& paths, std::string* errorText, bool* folderRefused) {
  std::vector<fs::path> files;
  for (const auto& path : paths)
    if (UsablePath(path)) files.push_back(fs::path(path).lexically_normal());
  if (files.empty()) return true;

  const fs::path folder = fs::path(GetApplicationSupportFontDirectoryUrl()).lexically_normal();
  std::string problem;
  if (!velmor::platform::RegisterFontFolder(folder, &problem)) {
    log::Error(kFontsLog, "Error registering font: " + problem);
    if (errorText) *errorText = problem;
    if (folderRefused) *folderRefused = true;
    return false;
  }
  // The folder is registered; each file counts once fontconfig offers it.
  const std::set<fs::path> inUse = velmor::platform::FontFilesInUse(folder);
  std::string failed;
  for (const auto& file : files) {
    if (inUse.count(file)) continue;
    const char* why = file.parent_path() == folder ? " (not a font the system can use)" : " (outside the font folder)";
    failed += (failed.empty() ? "" : ", ") + file.string() + why;
  }
  if (failed.empty()) return true;
  log::Error(kFontsLog, "Error registering font: " + failed);
  if (errorText) *errorText = "not registered: " + failed;
  return false;
}

bool FontInstaller::UnregisterFontsAtURLs(const std::vector<std::string>& paths, std::string* errorText) {
  if (paths.empty()) return true;
  const fs::path folder = fs::path(GetApplicationSupportFontDirectoryUrl()).lexically_normal();
  bool ok = true;
  for (const auto& path : paths) {
    if (!UsablePath(path)) {
      Append(errorText, "Failed to create URL for path: " + path + "\n");
      ok = false;
      continue;
    }
    // Only the private folder's fonts are registered by the suite.
    if (fs::path(path).lexically_normal().parent_path() != folder) {
      ok = false;
      Append(errorText, "Error unregistering font '" + path + "': not a font of the suite's font folder\n");
    }
    std::error_code ec;
    if (!fs::remove(path, ec) && ec) Append(errorText, "Failed to delete file: " + path + " - " + ec.message() + "\n");
  }
  velmor::platform::ReloadFontConfiguration();
  return ok;
}

std::int32_t FontInstaller::UninstallFonts() {
  const std::string folder = GetApplicationSupportFontDirectoryUrl();
  std::error_code ec;
  // First of all: from here on the fonts no longer count as installed,
  // wherever this stops.
  if (!fs::remove(fs::path(folder) / kInstalledMarker, ec) && ec)
    log::Error(kFontsLog, log::Join("Cannot remove ", kInstalledMarker, ": ", ec.message()));
  fs::directory_iterator listing(folder, ec);
  if (ec) {
    log::Error(kFontsLog, log::Join("Cannot open directory: ", folder));
    return 0;
  }
  std::vector<std::string> files;
  for (const auto& entry : listing) {
    if (IsHidden(entry.path()) || entry.is_directory(ec)) continue;
    files.push_back(folder + "/" + entry.path().filename().string());
  }
  if (!files.empty()) {
    std::string errorText;
    if (!UnregisterFontsAtURLs(files, &errorText)) log::Error(kFontsLog, "Error un-installing fonts: " + errorText);
  }
  // Everything else goes too: the marker, hidden files, folders.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
    if (removeError)
      log::Error(kFontsLog, log::Join("Cannot remove ", entry.path().string(), ": ", removeError.message()));
  }
  std::string problem;
  if (!velmor::platform::UnregisterFontFolders(&problem))
    log::Error(kFontsLog, log::Join("Cannot unregister the font folder: ", problem));
  return 1;
}

}  // namespace velmor::fonts
