#include "userdict/DatabasePath.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "userdict/StoreMessages.h"

namespace velmor::userdict {

std::string userDictionaryPathIn(const std::string& applicationSupportFolder) {
  if (applicationSupportFolder.empty()) {
    errorLine("User dictionary: the app group's shared folder is not available");
    return {};
  }
  std::string path = applicationSupportFolder;
  if (path.back() != '/') path.push_back('/');
  return path + kUserDictionaryFileName;
}

std::string getPossibleDatabasePath() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') throw std::runtime_error("getPossibleDatabasePath: HOME is not set");
  const std::filesystem::path path =
      std::filesystem::path(home) / "Library" / "Application Support" / "VelmorKivra" / "quorin_userdict.db";
  std::filesystem::create_directories(path.parent_path());
  return path.string();
}

}  // namespace velmor::userdict
