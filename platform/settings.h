// Settings that the suite reads outside its preferences suites: keys and
// service addresses with built-in defaults, and the debug switch.
//
// A setting NAME is taken from the environment variable VELMOR_<NAME>, else
// from the file $XDG_CONFIG_HOME/velmor/settings/<NAME> (whole content, one
// trailing line end dropped), else the caller's default. A value written as
// "hex:" followed by hexadecimal digits stands for those bytes, so binary keys
// can be given too. Values are never logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::platform {

std::optional<std::string> ReadSetting(std::string_view name);
std::string SettingOr(std::string_view name, std::string_view defaultValue);

// True when the setting holds 1, true, yes or on (in any case).
bool SettingOn(std::string_view name);

// True while the debug setting ("DEBUG") is on. Programs read it once, when
// they install their log (platform/system_log.h); the log's debug lines, the
// only ones that may carry text the user typed, are written only then.
bool DebugEnabled();

// The user's configuration folder of the suite: $XDG_CONFIG_HOME/velmor
// (default ~/.config/velmor). Empty when neither variable is set.
std::string ConfigDir();

}  // namespace velmor::platform
