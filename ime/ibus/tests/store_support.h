// The user dictionary as the engine's window tests look into it: the words
// it holds, a blacklist filled to the brim, and what a small disk holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmor::ime::ibus::testing {

// The user dictionary inside an app-group container under `dataHome`
// (what XDG_DATA_HOME names).
std::filesystem::path UserDictionaryIn(const std::filesystem::path& dataHome);

// Every word of the user dictionary at `path`, or none while it cannot be
// read.
std::vector<std::string> StoredWords(const std::filesystem::path& path);

// Whether the write-ahead log of the user dictionary at `path` is folded
// back into it: there, and empty. A log that still held space would give it
// to the next write, and a disk filled meanwhile would not be full for it.
bool WriteAheadLogFolded(const std::filesystem::path& path);

// Adds entries to the blacklist of the user dictionary at `path` until it
// holds `entries`; false when the store could not be written.
bool FillBlacklist(const std::filesystem::path& path, int entries);

// Each file under `folder` with its size, and the room left on its disk.
std::string DescribeFolder(const std::filesystem::path& folder);

}  // namespace velmor::ime::ibus::testing
