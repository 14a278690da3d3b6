// The shared container folder of an app group: $XDG_DATA_HOME/<group>/
// (default ~/.local/share/<group>/). Paths inside it keep the layout the
// programs expect ("Library/Application Support/...").
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmor::platform {

inline constexpr std::string_view kAppGroupId = "group.com.velmor.kivra";

// The container's path, or none when the identifier cannot name a folder
// (empty, ".", "..", holding "/") or no data folder is known. Not created.
std::optional<std::filesystem::path> AppGroupContainer(std::string_view groupId);

}  // namespace velmor::platform
