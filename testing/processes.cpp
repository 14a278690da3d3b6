/*
 * Lists processes from the numeric folders in /proc, and makes a socket file that no process holds
 * open; the two functions share no state.
 */
#include "testing/processes.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace velmor::testing {
namespace fs = std::filesystem;

std::vector<ListedProcess> ListProcesses() {
  std::vector<ListedProcess> processes;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (comm) state ppid ...": the command may hold blanks and brackets.
    const std::size_t close = line.rfind(')');
    // A process that ended since the folder was listed gives an empty line and is passed over.
    if (close == std::string::npos) continue;
    // From "12 (a) b) S 1" the last bracket leaves " S 1", so the parent is 1.
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    pid_t parent = -1;
    if (fields >> state >> parent) processes.push_back({static_cast<pid_t>(std::stol(name)), parent});
  }
  return processes;
}

bool LeaveStaleSocket(const fs::path& path) {
  if (!fs::exists(path.parent_path())) {
    fs::create_directories(path.parent_path());
    fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
  }
  sockaddr_un address{};
  const std::string text = path.string();
  // The path must leave room for its closing zero byte, which the copy below includes.
  if (text.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  // The bind creates the file, and closing the descriptor does not remove it. A file already at
  // the path makes the bind fail.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return bound;
}

}  // namespace velmor::testing
