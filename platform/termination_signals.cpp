#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace velmor::platform {

namespace {

// The handler only writes the signal's number into a pipe (write is safe in
// a signal handler); a watcher thread reads it and calls the callback.
int g_pipe[2] = {-1, -1};

// Never destroyed: the watcher thread may still run while the process ends.
struct Callback {
  std::mutex mutex;
  std::function<void(int)> function;
};
Callback& TheCallback() {
  static auto* callback = new Callback;
  return *callback;
}

void OnSignal(int signal) {
  const int saved = errno;
  // Back to the default for both: a second signal ends the process.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(SIGTERM, &fallback, nullptr);
  ::sigaction(SIGINT, &fallback, nullptr);
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const auto written = ::write(g_pipe[1], &number, 1);
  errno = saved;
}

void Watch() {
  unsigned char number = 0;
  for (;;) {
    const auto got = ::read(g_pipe[0], &number, 1);
    if (got == 1) break;
    if (got < 0 && errno == EINTR) continue;
    return;
  }
  std::function<void(int)> function;
  {
    std::lock_guard lock(TheCallback().mutex);
    function = TheCallback().function;
  }
  if (function) function(number);
}

}  // namespace

void CallOnTerminationSignal(std::function<void(int)> onSignal) {
  {
    std::lock_guard lock(TheCallback().mutex);
    TheCallback().function = std::move(onSignal);
  }
  if (g_pipe[0] >= 0) return;
  if (::pipe2(g_pipe, O_CLOEXEC) != 0 || ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("Cannot watch for termination signals: ") + std::strerror(errno));
  std::thread(Watch).detach();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT}) {
    if (::sigaction(signal, &action, nullptr) != 0)
      throw std::runtime_error(std::string("Cannot watch for termination signals: ") + std::strerror(errno));
  }
}

}  // namespace velmor::platform
