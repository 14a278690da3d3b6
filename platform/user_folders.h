// The user's base folders of the XDG base-directory rules: the variable when
// it holds an absolute path, else the default under HOME; empty when neither
// is known.
#pragma once

#include <filesystem>

namespace velmor::platform {

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path UserDataHome();

// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path UserConfigHome();

}  // namespace velmor::platform
