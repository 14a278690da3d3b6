#include "platform/child_probe.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace velmor::platform {

bool SucceedsInChildProcess(const std::function<bool()>& work, std::chrono::milliseconds limit) {
  // Output still buffered here would otherwise be written twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Work that calls exit() ends the child here, before the exit handlers
    // and static destructors of the caller's copy run.
    std::atexit(+[] {
      std::fflush(nullptr);
      ::_exit(1);
    });
    bool ok = false;
    try {
      ok = work();
    } catch (...) {
      ok = false;
    }
    std::fflush(nullptr);
    ::_exit(ok ? 0 : 1);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace velmor::platform
