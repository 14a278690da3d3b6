// The names the editor's file prompt proposes.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace velmor::wordbench {

// "<base>-YYYYMMDD-HHMMSS" in local time, then "." and the first extension
// when there is one; empty for an empty base name.
std::string DefaultSaveName(const std::string& baseName, const std::vector<std::string>& extensions, std::time_t when);

}  // namespace velmor::wordbench
