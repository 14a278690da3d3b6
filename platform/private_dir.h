// Folders and files only the user can enter, for temporary files, sockets and
// other private data that must never sit under a guessable name in a shared
// temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace velmor::platform {

// The user's private runtime folder of the suite: "$XDG_RUNTIME_DIR/velmor"
// when XDG_RUNTIME_DIR is set, else "${TMPDIR:-/tmp}/velmor-<uid>". Created
// with mode 0700 when missing. Throws std::runtime_error when it cannot be
// made, is not a real folder (a symbolic link is refused), belongs to another
// user, or can be entered by others (group or world bits set).
std::filesystem::path PrivateRuntimeDir();

// Checks `folder` as PrivateRuntimeDir checks its own (exists, real folder,
// owned by this user, no group or world bits); false with the reason in
// `why` otherwise.
bool IsPrivateFolder(const std::filesystem::path& folder, std::string* why = nullptr);

// A new, empty folder inside PrivateRuntimeDir() ("<stem>-<pid>-XXXXXX",
// mode 0700), named for the process that makes it so that a later start can
// tell it from a live process's folder once its maker has died
// (RemoveStalePrivateFolders). The caller removes it. Throws
// std::runtime_error on failure.
std::filesystem::path MakePrivateTempDir(const std::string& stem);

// Creates a new file in `folder` exclusively (O_CREAT|O_EXCL, mode 0600, no
// symbolic link followed) named "<prefix>XXXXXX<suffix>" with the X's
// replaced, and returns its path; the file is empty and closed. Throws
// std::runtime_error on failure.
std::filesystem::path CreatePrivateFile(const std::filesystem::path& folder, const std::string& prefix,
                                        const std::string& suffix);

// Creates `folder`, and each missing folder above it, with mode 0700; then
// takes the group and world bits off the folders from `folder` up to `top`
// (`folder` itself or a folder above it) that belong to this user, so that a
// folder an earlier version made open to others is closed at the next start.
// A symbolic link on the way is followed, never changed. False, with `ec`
// set, when `folder` is not a folder at the end.
bool MakePrivateFolders(const std::filesystem::path& folder, const std::filesystem::path& top, std::error_code& ec);

// Takes the group and world bits off `file` (a database, a preferences file)
// when it is a regular file of this user; nothing when it is missing.
void MakeFilePrivate(const std::filesystem::path& file);

}  // namespace velmor::platform
