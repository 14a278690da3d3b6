#include "userdict/DatabasePath.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/private_dir.h"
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
  std::error_code error;
  if (!velmor::platform::MakePrivateFolders(path.parent_path(), path.parent_path(), error))
    throw std::filesystem::filesystem_error("getPossibleDatabasePath", path.parent_path(), error);
  return path.string();
}

}  // namespace velmor::userdict
