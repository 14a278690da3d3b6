// The running executable's own path.
#pragma once

#include <filesystem>

namespace velmor::platform {

// Absolute path of the running executable with links resolved, or empty when
// the system cannot tell.
std::filesystem::path ExecutableFilePath();

}  // namespace velmor::platform
