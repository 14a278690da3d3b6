// The shared container folder of an app group: $XDG_DATA_HOME/<group>/
// (default ~/.local/share/<group>/). Paths inside it keep the layout the
// programs expect ("Library/Application Support/...").
//
// kAppGroupId is the suite's one app group: the input method, the console,
// the dictionary and the word-list editor share their preferences suite and
// their container through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmor::platform {

inline constexpr char kAppGroupId[] = "group.com.velmor.kivra";

// The container's path, or none when the identifier cannot name a folder
// (empty, ".", "..", holding "/") or no data folder is known. Not created.
std::optional<std::filesystem::path> AppGroupContainer(std::string_view groupId);

// "<container>/Library/Application Support", the folder inside the container
// where the programs keep their databases; none where the container is
// unknown. Not created.
std::optional<std::filesystem::path> AppGroupApplicationSupport(std::string_view groupId);

}  // namespace velmor::platform
