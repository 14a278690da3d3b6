/*
 * Finds a module file by its bare name, trying the override folder alone when that is set,
 * otherwise the executable's folder and then the installed lib folder.
 */
#include "platform/program_modules.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/executable.h"

namespace velmor::platform {
namespace fs = std::filesystem;

fs::path FindProgramModule(std::string_view fileName) {
  const fs::path name{std::string(fileName)};
  if (name.empty() || name.has_parent_path() || name == "..") return {};
  std::error_code ec;
  auto found = [&](const fs::path& folder) {
    return fs::is_regular_file(folder / name, ec) ? folder / name : fs::path();
  };
  // An override ends the search, even when the file is missing there.
  if (const char* env = std::getenv("VELMOR_MODULES_DIR"); env && *env) return found(env);
  const fs::path exe = ExecutableFilePath();
  if (exe.empty()) return {};
  if (fs::path beside = found(exe.parent_path()); !beside.empty()) return beside;
  // /usr/bin/dict leads to /usr/lib/dict.
  return found(exe.parent_path().parent_path() / "lib" / exe.filename());
}

}  // namespace velmor::platform
