// Where the user dictionary file lives.
#pragma once

#include <string>

namespace velmor::userdict {

inline constexpr char kKivraAppGroup[] = "group.com.velmor.kivra";
inline constexpr char kUserDictionaryFileName[] = "kivrauser.data";

// "<folder>/kivrauser.data" for the app group's "Library/Application Support"
// folder (AppGroupApplicationSupportDirectory(kKivraAppGroup)). An empty
// folder (the shared container cannot be reached) gives the empty path and a
// line on standard error, never "/kivrauser.data".
std::string userDictionaryPathIn(const std::string& applicationSupportFolder);

// $HOME/Library/Application Support/VelmorKivra/quorin_userdict.db, with the
// missing folders of its parent created. Raises std::filesystem::filesystem_error
// when they cannot be made and std::runtime_error when HOME is not set. The
// programs of the suite use the shared-container path above instead.
std::string getPossibleDatabasePath();

}  // namespace velmor::userdict
