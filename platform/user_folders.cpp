/*
 * Looks up the environment on each call and caches nothing; callers must check for an empty path.
 */
#include "platform/user_folders.h"

#include <cstdlib>

namespace velmor::platform {
namespace {

std::filesystem::path FromEnvironment(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  // A relative value such as "data" is treated as unset, and the same test applies to HOME.
  if (value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::filesystem::path(home) / underHome;
  return {};
}

}  // namespace

std::filesystem::path UserDataHome() { return FromEnvironment("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path UserConfigHome() { return FromEnvironment("XDG_CONFIG_HOME", ".config"); }

}  // namespace velmor::platform
