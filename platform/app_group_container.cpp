#include "platform/app_group_container.h"

#include <cstdlib>

namespace velmor::platform {

std::optional<std::filesystem::path> AppGroupContainer(std::string_view groupId) {
  if (groupId.empty() || groupId == "." || groupId == ".." || groupId.size() > 200) return std::nullopt;
  for (char c : groupId)
    if (c == '/' || c == '\0') return std::nullopt;
  std::filesystem::path base;
  const char* xdg = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  if (xdg && *xdg == '/')
    base = xdg;
  else if (home && *home == '/')
    base = std::filesystem::path(home) / ".local/share";
  else
    return std::nullopt;
  return base / std::string(groupId);
}

}  // namespace velmor::platform
