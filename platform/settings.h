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

// True while the debug setting ("DEBUG": 1, true, yes or on) is on. Text the
// user typed reaches a log only while this is on.
bool DebugEnabled();

// The user's configuration folder of the suite: $XDG_CONFIG_HOME/velmor
// (default ~/.config/velmor). Empty when neither variable is set.
std::string ConfigDir();

}  // namespace velmor::platform
