// A program's loadable modules: parts it loads only when first needed (the
// dictionary's web views, which bring the web engine's libraries with them).
// Each is built beside the executable in the build tree and installed to
// <prefix>/lib/<program>/; the environment variable VELMOR_MODULES_DIR
// overrides both (tests).
#pragma once

#include <filesystem>
#include <string_view>

namespace velmor::platform {

// Full path of the module file `fileName` of the running program, or empty
// when there is no such regular file. Names with a folder part are not
// resolved.
std::filesystem::path FindProgramModule(std::string_view fileName);

}  // namespace velmor::platform
