/*
 * Runs outside programs to their end and looks at what they leave behind: files, desktop entry
 * lines and processes. InstallSuite goes through RunProgram, which gathers the status and both
 * outputs in one result. For programs the desktop starts, AdoptOrphans has to come before their
 * launcher ends; ProcessesOf then finds them through /proc, and Stop ends them, polling with
 * Ended, which also reaps.
 */
#include "packaging/tests/suite_install.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "testing/child_program.h"
#include "testing/test_support.h"

namespace velmor::packaging::testing {
namespace fs = std::filesystem;

ProgramRun RunProgram(const fs::path& program, std::vector<std::string> arguments, const Environment& environment,
                      int timeoutMs) {
  velmor::testing::ChildProgram child(program, std::move(arguments), environment);
  ProgramRun run;
  run.status = child.WaitForExit(timeoutMs).value_or(-1);
  run.output = child.Output();
  run.errors = child.Errors();
  return run;
}

ProgramRun InstallSuite(const fs::path& prefix, const fs::path& destdir, const fs::path& home) {
  fs::create_directories(home);
  const Environment environment = {{"DESTDIR", destdir.string()},
                                   {"HOME", home.string()},
                                   {"XDG_CONFIG_HOME", (home / ".config").string()},
                                   {"XDG_DATA_HOME", (home / ".local/share").string()},
                                   {"XDG_CACHE_HOME", (home / ".cache").string()},
                                   {"XDG_STATE_HOME", (home / ".local/state").string()}};
  return RunProgram(std::getenv("VELMOR_CMAKE"),
                    {"--install", velmor::testing::BinaryDir().string(), "--prefix", prefix.string()}, environment,
                    120000);
}

std::vector<fs::path> FilesUnder(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    // is_directory follows links, so a link to a folder needs the second test to be listed. The
    // iterator does not descend into such a link by default.
    if (!it->is_directory() || it->is_symlink()) files.push_back(fs::relative(it->path(), root));
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> DesktopEntryValues(const fs::path& entry, const std::string& key) {
  std::vector<std::string> values;
  std::ifstream in(entry);
  bool mainGroup = false;
  for (std::string line; std::getline(in, line);) {
    // Each group header sets the flag anew, so an "Exec=" under "[Desktop Action new]" is left
    // out.
    if (!line.empty() && line[0] == '[') mainGroup = line == "[Desktop Entry]";
    if (mainGroup && line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  }
  return values;
}

std::vector<pid_t> ProcessesOf(const fs::path& executable) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    // A process may end during the scan or keep its link unreadable; its own error code lets the
    // loop go on. The kernel gives a resolved path, so `executable` must have its links resolved
    // too.
    if (fs::read_symlink(it->path() / "exe", linkError) == executable) found.push_back(std::stoi(name));
  }
  return found;
}

void AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

namespace {

// Gone, or a zombie that its parent (not this process) has yet to reap.
bool Ended(pid_t pid) {
  // For a process that is not this one's child waitpid gives -1, and /proc has to answer instead.
  const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
  if (reaped == pid) return true;
  if (reaped == 0) return false;  // this process's child, still running
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The command's name in parentheses may hold anything: the state follows the last ')'.
  const auto close = line.rfind(')');
  // In "42 (sh) Z 1" the last ')' is at 6 and the state at 8.
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

}  // namespace

void Stop(pid_t pid) {
  // kill would take 0 or a negative number as a process group, 0 being the caller's own.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // Once Ended has reaped the child its number may be reused, so SIGKILL must not follow.
  if (velmor::testing::PollUntil([&] { return Ended(pid); }, 5000)) return;
  ::kill(pid, SIGKILL);
  velmor::testing::PollUntil([&] { return Ended(pid); }, 5000);
}

}  // namespace velmor::packaging::testing
