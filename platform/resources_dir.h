// A program's bundled resources. Each program's resources/ folder is installed
// to <prefix>/share/<program>/ and linked beside the executable in the build
// tree; the environment variable VELMOR_RESOURCES_DIR overrides both (tests).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::platform {

// The resources folder of the running program, or empty when none is found.
std::filesystem::path ResourcesDir();

// Full path of a file in the resources folder (the name carries its
// extension), or empty when there is no such regular file. Names that would
// leave the folder (absolute, or with a ".." part) are not resolved.
std::filesystem::path FindResource(std::string_view fileName);

// Every regular file directly in the resources folder whose extension (with
// the dot, compared exactly) is `extension`, sorted by name.
std::vector<std::filesystem::path> ListResources(std::string_view extension);

}  // namespace velmor::platform
