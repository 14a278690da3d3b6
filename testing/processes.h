// Other processes, as the tests see them: those the system lists, and what
// a copy of a program that crashed leaves behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace velmor::testing {

// Every process the system lists now (in /proc), with its parent.
struct ListedProcess {
  pid_t pid = -1;
  pid_t parent = -1;
};
std::vector<ListedProcess> ListProcesses();

// A socket file at `path` as a copy of a program that crashed leaves it:
// bound, and nobody listening on it. Makes its folder, closed to other users,
// when missing. False when the socket could not be bound there.
bool LeaveStaleSocket(const std::filesystem::path& path);

}  // namespace velmor::testing
