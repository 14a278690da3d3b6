// Leftovers of processes that died without cleaning up (killed, crashed):
// the private folders they made with MakePrivateTempDir.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace velmor::platform {

// The process id that a folder named by MakePrivateTempDir
// ("<stem>-<pid>-XXXXXX") carries; 0 for any other name.
pid_t MakerOfPrivateFolder(const std::string& name);

// Removes, with everything in them, the folders of `folder` (by default the
// user's private runtime folder) whose maker process no longer exists: real
// folders (no symbolic link) of this user, named by MakePrivateTempDir, whose
// process id names no running process. A folder of a running process, this
// one's included, is never touched; a process id that has been given to
// another process meanwhile keeps its folder until that process ends too.
// Returns the number of folders removed; never throws (a folder that cannot
// be read or removed is left).
int RemoveStalePrivateFolders(const std::filesystem::path& folder = {});

}  // namespace velmor::platform
