// The system log (syslog) under the program's identifier; while the debug
// setting is on, every line also goes to standard error.
#pragma once

#include <string_view>

namespace velmor::platform {

// The system log's levels (syslog priorities debug, info, notice, warning,
// err and crit).
enum class LogLevel { Debug, Info, Notice, Warning, Error, Critical };

// Identifier the lines are logged under; defaults to the executable's name.
void SetLogIdentifier(std::string_view identifier);

void Log(LogLevel level, std::string_view message);

}  // namespace velmor::platform
