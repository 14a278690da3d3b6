#include "platform/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace velmor::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The handler only writes the signal's number into a pipe (write is safe in
// a signal handler); a watcher thread reads it and calls the callback.
int g_pipe[2] = {-1, -1};

// True while the handlers wait for their one signal. The first signal
// clears it, so that SIGTERM and SIGINT coming at once on two threads are
// handed over once.
std::atomic<bool> g_armed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// Never destroyed: the watcher thread may still run while the process ends.
struct State {
  std::mutex mutex;
  std::function<void(int)> function;
  bool watching = false;   // the pipe and the watcher thread are there
  bool installed = false;  // `previous` holds the actions to put back
  struct sigaction previous[std::size(kSignals)]{};
};
State& TheState() {
  static auto* state = new State;
  return *state;
}

void OnSignal(int signal) {
  const int saved = errno;
  if (g_armed.exchange(false)) {
    // Back to the default for both: a second signal ends the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (const int each : kSignals) ::sigaction(each, &fallback, nullptr);
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &number, 1);
  }
  errno = saved;
}

// Runs as long as the process: each signal handed over reaches the callback
// of its time.
void Watch() {
  for (;;) {
    unsigned char number = 0;
    const auto got = ::read(g_pipe[0], &number, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) return;
    std::function<void(int)> function;
    {
      std::lock_guard lock(TheState().mutex);
      function = TheState().function;
    }
    if (function) function(number);
  }
}

[[noreturn]] void Fail() {
  throw std::runtime_error(std::string("Cannot watch for termination signals: ") + std::strerror(errno));
}

}  // namespace

void CallOnTerminationSignal(std::function<void(int)> onSignal) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.function = std::move(onSignal);
  if (!state.function) {
    g_armed = false;
    if (state.installed) {
      for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &state.previous[i], nullptr);
      state.installed = false;
    }
    return;
  }
  if (!state.watching) {
    if (::pipe2(g_pipe, O_CLOEXEC) != 0 || ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK) != 0) Fail();
    std::thread(Watch).detach();
    state.watching = true;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // The actions from before the first call are kept, not the defaults a
  // handled signal left.
  const bool first = !state.installed;
  if (first) {
    for (auto& previous : state.previous) previous = {};
    state.installed = true;
  }
  g_armed = true;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction before {};
    if (::sigaction(kSignals[i], &action, &before) != 0) Fail();
    if (first) state.previous[i] = before;
  }
}

}  // namespace velmor::platform
