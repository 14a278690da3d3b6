#include "testing/hermetic_environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace velmor::testing {
namespace fs = std::filesystem;

namespace {

// The entries of a data folder the tests do not see.
constexpr const char* kHiddenData[] = {"applications"};

// Variables of a desktop session that choose handlers, settings or the
// display server; the tests run on their own X server.
constexpr const char* kSessionVariables[] = {
    "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "BROWSER",
    "GTK_THEME",
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
    parts.push_back(text.substr(start, colon - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string Variable(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

bool Hidden(const std::string& name) {
  for (const char* hidden : kHiddenData)
    if (name == hidden) return true;
  return false;
}

// A folder of links to the entries of each of the machine's data folders.
std::string DataFolders(const fs::path& root) {
  std::string folders;
  int count = 0;
  for (const std::string& machine : Split(Variable("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))) {
    std::error_code ec;
    if (machine.empty() || !fs::is_directory(machine, ec)) continue;
    const fs::path seen = root / ("data-" + std::to_string(count++));
    fs::create_directories(seen);
    for (const auto& entry : fs::directory_iterator(machine, ec)) {
      const std::string name = entry.path().filename().string();
      if (!Hidden(name)) fs::create_symlink(entry.path(), seen / name, ec);
    }
    folders += (folders.empty() ? "" : ":") + seen.string();
  }
  if (folders.empty()) {
    fs::create_directories(root / "data");
    folders = (root / "data").string();
  }
  return folders;
}

// A folder of links to the build's programs (listed by the build in
// <build>/testing/suite-programs, one path a line).
fs::path ProgramFolder(const fs::path& root, const fs::path& build) {
  const fs::path folder = root / "bin";
  fs::create_directories(folder);
  std::ifstream list(build / "testing" / "suite-programs");
  std::error_code ec;
  for (std::string program; std::getline(list, program);)
    if (!program.empty()) fs::create_symlink(program, folder / fs::path(program).filename(), ec);
  return folder;
}

}  // namespace

void KeepTheMachineOut(const fs::path& build) {
  const fs::path root = TestRoot() / "system";
  setenv("XDG_DATA_DIRS", DataFolders(root).c_str(), 1);
  fs::create_directories(root / "config");
  setenv("XDG_CONFIG_DIRS", (root / "config").c_str(), 1);
  const std::string path = ProgramFolder(root, build).string() + ":" + Variable("PATH", "/usr/bin:/bin");
  setenv("PATH", path.c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  for (const char* variable : kSessionVariables) unsetenv(variable);
}

}  // namespace velmor::testing
