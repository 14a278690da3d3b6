// Where the user dictionary file lives.
#pragma once

#include <string>

namespace velmor::userdict {

inline constexpr char kUserDictionaryFileName[] = "kivrauser.data";

// "<folder>/kivrauser.data" for the app group's "Library/Application Support"
// folder (AppGroupApplicationSupportDirectory of the suite's app group). An
// empty folder (the shared container cannot be reached) gives the empty path
// and an error line in the log, never "/kivrauser.data".
std::string userDictionaryPathIn(const std::string& applicationSupportFolder);

}  // namespace velmor::userdict
