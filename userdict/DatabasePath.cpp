/*
 * Forms the user dictionary's file path from a folder, adding a slash only when needed.
 */
#include "userdict/DatabasePath.h"

#include "userdict/StoreMessages.h"

namespace velmor::userdict {

std::string userDictionaryPathIn(const std::string& applicationSupportFolder) {
  // Must come before back(), which is undefined on an empty string.
  if (applicationSupportFolder.empty()) {
    log::Error(kStoreLog, "User dictionary: the app group's shared folder is not available");
    return {};
  }
  std::string path = applicationSupportFolder;
  if (path.back() != '/') path.push_back('/');
  return path + kUserDictionaryFileName;
}

}  // namespace velmor::userdict
