// What the dictionary window's benchmark measures of whole programs, ours
// and GoldenDict (Debian's package), the dictionary a Linux user would
// otherwise use: the memory of a program with its helper processes, its
// settling, and GoldenDict given the same dictionary (StarDict files) in a
// home of its own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testing/child_program.h"

namespace velmor::bench {

// The proportional set size of a process and of each of its descendants
// (the web engine's processes of ours), in kilobytes, from
// /proc/<pid>/smaps_rollup: each one's name (its "comm", e.g.
// "WebKitWebProces") with its size, the process itself first.
std::vector<std::pair<std::string, long>> TreePssByProcessKb(pid_t pid);

// Waits until the process and its descendants have used no processor time
// for `quietMs`, at most `timeoutMs`: the program has settled after its
// start.
void WaitUntilIdle(pid_t pid, int quietMs, int timeoutMs);

// GoldenDict's program, or empty when it is not installed.
std::filesystem::path GoldenDictProgram();

// Writes the entries (UTF-8 word, definition) as a StarDict dictionary
// "<folder>/bench.{ifo,idx,dict}", and a home for GoldenDict under `home`
// whose configuration names that folder. Returns the environment that
// starts GoldenDict in that home.
velmor::testing::ChildProgram::Environment PrepareGoldenDict(
    const std::vector<std::pair<std::string, std::string>>& entries, const std::filesystem::path& folder,
    const std::filesystem::path& home);

}  // namespace velmor::bench
