/*
 * Locates the resources folder and looks files up in it. ResourcesDir searches anew on each call,
 * and FindResource and ListResources both start from it, so when it finds no folder they return an
 * empty result.
 */
#include "platform/resources_dir.h"

#include <algorithm>
#include <cstdlib>

#include "platform/executable.h"

namespace velmor::platform {
namespace fs = std::filesystem;

fs::path ResourcesDir() {
  std::error_code ec;
  if (const char* env = getenv("VELMOR_RESOURCES_DIR"); env && *env) {
    // An override that is not a folder gives an empty path; the other places are not tried.
    return fs::is_directory(env, ec) ? fs::path(env) : fs::path();
  }
  const fs::path exe = ExecutableFilePath();
  if (exe.empty()) return {};
  const fs::path beside = exe.parent_path() / "resources";
  if (fs::is_directory(beside, ec)) return beside;
  // /usr/bin/dict leads to /usr/share/dict.
  const fs::path installed = exe.parent_path().parent_path() / "share" / exe.filename();
  if (fs::is_directory(installed, ec)) return installed;
  return {};
}

fs::path FindResource(std::string_view fileName) {
  if (fileName.empty()) return {};
  const fs::path name{std::string(fileName)};
  if (name.is_absolute()) return {};
  // Refuses even a/../b, which would stay inside the folder.
  for (const auto& part : name)
    if (part == "..") return {};
  const fs::path dir = ResourcesDir();
  if (dir.empty()) return {};
  std::error_code ec;
  const fs::path full = dir / name;
  return fs::is_regular_file(full, ec) ? full : fs::path();
}

std::vector<fs::path> ListResources(std::string_view extension) {
  std::vector<fs::path> found;
  const fs::path dir = ResourcesDir();
  if (dir.empty()) return found;
  std::error_code ec;
  // An error ends the walk and keeps what was found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (it->is_regular_file(ec2) && it->path().extension() == extension) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace velmor::platform
