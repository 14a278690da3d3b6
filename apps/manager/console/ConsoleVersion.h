// The suite's version as the console reports it, the system's version text
// that tells the console when the system was updated, and the comparison of
// dotted version numbers.
#pragma once

#include <string>

namespace velmor::console {

// "12.1.10".
std::string GetSuiteVersion();

// "Linux " followed by the system's version from /etc/os-release (for
// example "Linux 12"); "Linux unknown" when the file says none.
std::string GetOsVersionString();

// Compares two dotted versions part by part as integers ("12.1.10" against
// "12.1.9"): true when `current` is the later one or both are equal. A
// backslash before a dot keeps the dot inside its part; missing parts count
// as 0 (at least three parts are compared), and a part that is not a number
// counts as 0.
bool IsVersionNewerOrEqual(const std::string& current, const std::string& version);

}  // namespace velmor::console
