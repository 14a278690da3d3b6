// Files that another program names for us to read (through a URL, say): the
// name may be a link to a file the user never meant to share, or not a file
// at all (a named pipe that never ends, a device, a folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmor::platform {

// A regular file found by its real name.
struct ResolvedFile {
  std::filesystem::path path;  // every symbolic link resolved, absolute
  std::uintmax_t size = 0;
  // Which file it is, so that the one read is the one found.
  std::uint64_t device = 0, inode = 0;
};

// Resolves every symbolic link in `path` and checks that it names a regular
// file; never opens it. Throws std::runtime_error for the user: "Failed to
// open file for reading" with the reason when it cannot be found, or "... is
// a folder (a named pipe, a device, a socket), not a regular file".
ResolvedFile ResolveRegularFile(const std::filesystem::path& path);

// The bytes of `file`, read through its real name without following a link
// and without waiting on a pipe. Throws std::runtime_error when it cannot be
// read, is no longer the file that was resolved (replaced meanwhile), or
// holds more than `limit` bytes.
std::string ReadResolvedFile(const ResolvedFile& file, std::uintmax_t limit);

}  // namespace velmor::platform
