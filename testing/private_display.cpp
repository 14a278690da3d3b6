#include "testing/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/patience.h"

namespace velmor::testing {
namespace {

pid_t g_server = -1;

// The display number Xvfb writes to the pipe once it accepts clients.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, kPatienceMs) <= 0) return {};
    char c = 0;
    if (::read(fd, &c, 1) != 1) return {};
    if (c == '\n') return number;
    number += c;
  }
}

}  // namespace

void StartPrivateDisplay() {
  const char* shared = std::getenv("VELMOR_SHARED_DISPLAY");
  if (g_server > 0 || (shared && std::string(shared) == "1")) return;
  const std::string screen = std::to_string(kPrivateScreenWidth) + "x" + std::to_string(kPrivateScreenHeight) + "x24";
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    // The server goes when this process goes, even when it crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::close(pipeFds[0]);
    // Its notes on the displays it tried are no concern of the tests.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, 2);
    const std::string fd = std::to_string(pipeFds[1]);
    // No auto-repeat: on a busy machine a key's release typed by xdotool can
    // come later than the repeat delay, and the server would type the key
    // again and again.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-terminate",
             "-r", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  const std::string number = child > 0 ? ReadDisplayNumber(pipeFds[0]) : std::string();
  ::close(pipeFds[0]);
  if (number.empty()) {
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    std::fprintf(stderr, "Cannot start a private Xvfb; the tests use DISPLAY=%s\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(unset)");
    return;
  }
  g_server = child;
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
}

void StopPrivateDisplay() {
  if (g_server <= 0) return;
  ::kill(g_server, SIGTERM);
  ::waitpid(g_server, nullptr, 0);
  g_server = -1;
}

}  // namespace velmor::testing
