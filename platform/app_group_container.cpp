/*
 * Turns a group identifier into a folder path directly under the user's data home, without
 * touching the disk itself.
 */
#include "platform/app_group_container.h"

#include "platform/user_folders.h"

namespace velmor::platform {

std::optional<std::filesystem::path> AppGroupContainer(std::string_view groupId) {
  if (groupId.empty() || groupId == "." || groupId == ".." || groupId.size() > 200) return std::nullopt;
  // The identifier must stay a single path component: with "a/b" the container would be nested,
  // and a leading "/" would make operator/ drop the base.
  for (char c : groupId)
    if (c == '/' || c == '\0') return std::nullopt;
  const std::filesystem::path base = UserDataHome();
  if (base.empty()) return std::nullopt;
  return base / std::string(groupId);
}

std::optional<std::filesystem::path> AppGroupApplicationSupport(std::string_view groupId) {
  const std::optional<std::filesystem::path> container = AppGroupContainer(groupId);
  if (!container) return std::nullopt;
  return *container / "Library" / "Application Support";
}

}  // namespace velmor::platform
