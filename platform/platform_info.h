// Facts about the running system.
#pragma once

#include <string>

namespace velmor::platform {

// The platform's name where the programs report it: "Linux".
std::string PlatformName();

// The system's version from /etc/os-release: VERSION_ID (for example "12"),
// else VERSION, else "unknown".
std::string OsVersion();

// A readable name of the system (PRETTY_NAME, for example
// "Debian GNU/Linux 12 (bookworm)"), else "Linux".
std::string OsPrettyName();

}  // namespace velmor::platform
