/*
 * Builds a suggested file name from a base name, a local time stamp and the first extension
 * offered.
 */
#include "apps/wordbench/model/FileNames.h"

namespace velmor::wordbench {

std::string DefaultSaveName(const std::string& baseName, const std::vector<std::string>& extensions, std::time_t when) {
  // Without a base name there is no suggestion.
  if (baseName.empty()) return {};
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = baseName + "-" + stamp;
  if (!extensions.empty()) name += "." + extensions.front();
  return name;
}

}  // namespace velmor::wordbench
