#include "platform/stale_private_folders.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "platform/private_dir.h"

namespace velmor::platform {
namespace fs = std::filesystem;

namespace {

// Signal 0 checks that the process exists: EPERM means it does, under
// another user.
bool ProcessExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

pid_t MakerOfPrivateFolder(const std::string& name) {
  // "<stem>-<digits>-XXXXXX": six characters after the last "-", digits
  // between it and the one before.
  constexpr std::size_t kSuffix = 6;
  if (name.size() < kSuffix + 4 || name[name.size() - kSuffix - 1] != '-') return 0;
  const std::size_t end = name.size() - kSuffix - 1;
  const std::size_t dash = name.rfind('-', end - 1);
  if (dash == std::string::npos || dash == 0 || end - dash - 1 > 9 || end - dash - 1 == 0) return 0;
  pid_t pid = 0;
  for (std::size_t i = dash + 1; i < end; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

int RemoveStalePrivateFolders(const fs::path& folder) {
  int removed = 0;
  try {
    const fs::path parent = folder.empty() ? PrivateRuntimeDir() : folder;
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
      const fs::path path = it->path();
      const pid_t maker = MakerOfPrivateFolder(path.filename().string());
      if (maker <= 0 || maker == ::getpid() || ProcessExists(maker)) continue;
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
      std::error_code ignored;
      if (fs::remove_all(path, ignored) > 0 && !ignored) ++removed;
    }
  } catch (const std::exception&) {
    // No private folder: nothing of ours to remove.
  }
  return removed;
}

}  // namespace velmor::platform
