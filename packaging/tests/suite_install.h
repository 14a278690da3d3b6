// Helpers of the installation tests: installing this build as a person does
// (`cmake --install`), running the desktop's tools, and the processes that
// the desktop starts for a URL.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velmor::packaging::testing {

struct ProgramRun {
  int status = -1;  // -1: it did not end in time
  std::string output, errors;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs a program to its end with this process's environment plus `environment`.
ProgramRun RunProgram(const std::filesystem::path& program, std::vector<std::string> arguments,
                      const Environment& environment = {}, int timeoutMs = 60000);

// Installs this build with `cmake --install <build> --prefix <prefix>`, with
// DESTDIR set to `destdir` (none when empty), and HOME and the XDG folders
// pointing into `home`.
ProgramRun InstallSuite(const std::filesystem::path& prefix, const std::filesystem::path& destdir,
                        const std::filesystem::path& home);

// Every file and link under `root` (folders left out), relative to it, sorted.
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& root);

// The suite's desktop entry file's key values ("Exec", "MimeType" ...) of
// its main group, in the file's order (one entry per line of that key).
std::vector<std::string> DesktopEntryValues(const std::filesystem::path& entry, const std::string& key);

// Running processes whose executable is `executable`.
std::vector<pid_t> ProcessesOf(const std::filesystem::path& executable);

// Makes this process the parent of its descendants that lose their own, so
// that the programs the desktop starts for the test (in a process that ends
// at once) can be stopped and reaped by it.
void AdoptOrphans();

// Ends the process (SIGTERM, then SIGKILL after a few seconds) and reaps it.
void Stop(pid_t pid);

}  // namespace velmor::packaging::testing
