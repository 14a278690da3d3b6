/*
 * Makes a font folder known to fontconfig through one configuration file of the user's, and lists
 * the fonts loaded from a folder. Registering writes that file and removing deletes it; both then
 * reload the configuration so that this process sees the change. FontFilesInUse reads the
 * configuration as currently loaded, so its answer depends on the last reload.
 */
#include "platform/user_fonts.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/user_folders.h"

namespace velmor::platform {

namespace fs = std::filesystem;

namespace {

constexpr char kConfigName[] = "50-velmor-kivra-fonts.conf";

// Works in a single pass, so the ampersands it adds are not escaped again: "a&b<c" becomes
// "a&amp;b&lt;c".
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ConfigText(const fs::path& folder) {
  return "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         "<!-- The fonts that Velmor Kivra installed for this user. -->\n"
         "<fontconfig>\n"
         "  <dir>" +
         XmlEscaped(folder.string()) +
         "</dir>\n"
         "</fontconfig>\n";
}

// A file that can't be opened gives an empty string, which RegisterFontFolder sees as different
// text and so writes anew.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Replaces `target` with `text` at once: a new file beside it, synced, then
// renamed over it.
bool WriteAtomically(const fs::path& target, const std::string& text, std::string* error) {
  // The temporary file must be in the target's folder, because rename can't cross file systems.
  // Its leading dot and random ending also keep fontconfig from loading it as a configuration
  // file.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    SetError(error, "cannot create a file in " + target.parent_path().string() + ": " + std::strerror(errno));
    return false;
  }
  // mkstemp creates the file with mode 0600; this lets other users read it, as is usual for
  // configuration.
  bool ok = fchmod(fd, 0644) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  const int writeError = errno;
  // close() stands first so that the descriptor is released even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  SetError(error, "cannot write " + target.string() + ": " + std::strerror(ok ? errno : writeError));
  unlink(temp.c_str());
  return false;
}

}  // namespace

fs::path UserFontsConfigFile() {
  const fs::path config = UserConfigHome();
  if (config.empty()) return {};
  return config / "fontconfig" / "conf.d" / kConfigName;
}

// The file names a single folder, so registering another one replaces the former.
bool RegisterFontFolder(const fs::path& folder, std::string* error) {
  const fs::path file = UserFontsConfigFile();
  if (file.empty()) {
    SetError(error, "no configuration folder is known (HOME is not set)");
    return false;
  }
  const std::string text = ConfigText(folder);
  std::error_code ec;
  // An identical file is left untouched, but the reload below still runs, as this process may have
  // loaded its configuration earlier.
  if (!fs::exists(file, ec) || ReadWhole(file) != text) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      SetError(error, "cannot create " + file.parent_path().string() + ": " + ec.message());
      return false;
    }
    if (!WriteAtomically(file, text, error)) return false;
  }
  if (!ReloadFontConfiguration()) {
    SetError(error, "fontconfig could not load its configuration again");
    return false;
  }
  return true;
}

bool UnregisterFontFolders(std::string* error) {
  const fs::path file = UserFontsConfigFile();
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is gone is still found and
  // removed.
  if (file.empty() || !fs::exists(fs::symlink_status(file, ec))) return true;
  // A false result without an error code means the file vanished in the meantime, which is as good
  // as removed.
  if (!fs::remove(file, ec) && ec) {
    SetError(error, "cannot remove " + file.string() + ": " + ec.message());
    return false;
  }
  if (!ReloadFontConfiguration()) {
    SetError(error, "fontconfig could not load its configuration again");
    return false;
  }
  return true;
}

bool ReloadFontConfiguration() { return FcInitReinitialize() == FcTrue; }

std::set<fs::path> FontFilesInUse(const fs::path& folder) {
  std::set<fs::path> files;
  if (!FcInit()) return files;
  // The set belongs to fontconfig and must not be freed here; the paths are copied out of it.
  FcFontSet* set = FcConfigGetFonts(nullptr, FcSetSystem);
  if (!set) return files;
  const fs::path wanted = folder.lexically_normal();
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    const fs::path path = fs::path(reinterpret_cast<const char*>(file)).lexically_normal();
    // Only files directly in the folder count: for "/f", "/f/a.ttf" is taken and "/f/sub/b.ttf" is
    // not. A collection listed once per face ends up in the set once.
    if (path.parent_path() == wanted) files.insert(path);
  }
  return files;
}

}  // namespace velmor::platform
