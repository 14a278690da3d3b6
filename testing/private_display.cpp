#include "testing/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

#include "testing/patience.h"

namespace velmor::testing {
namespace fs = std::filesystem;

namespace {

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

// One field of an authorization file's entry: its length (two bytes, most
// significant first), then its bytes.
void PutField(std::string& entry, const std::string& bytes) {
  entry += static_cast<char>(bytes.size() >> 8);
  entry += static_cast<char>(bytes.size() & 0xff);
  entry += bytes;
}

// Writes an authorization file (Xau's format, which the server and every
// client read) holding one fresh MIT-MAGIC-COOKIE-1 for any address and any
// display number: the number is known only once the server has chosen it.
// Empty when no random key can be had or the file cannot be written.
fs::path WriteAuthorization(const fs::path& folder) {
  std::string key(16, '\0');
  if (::getrandom(key.data(), key.size(), 0) != static_cast<ssize_t>(key.size())) return {};
  std::string entry = "\xff\xff";  // FamilyWild
  PutField(entry, "");             // address
  PutField(entry, "");             // display number
  PutField(entry, "MIT-MAGIC-COOKIE-1");
  PutField(entry, key);
  const fs::path file = folder / "xauthority";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  const bool written = ::write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
  ::close(fd);
  return written ? file : fs::path();
}

// Starts Xvfb with the authorization file. Returns its pid and sets
// `number` to the display number it chose, or returns -1.
pid_t StartServer(const fs::path& authorization, std::string& number) {
  const std::string screen = std::to_string(kPrivateScreenWidth) + "x" + std::to_string(kPrivateScreenHeight) + "x24";
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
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
    // -displayfd: Xvfb takes the first display number whose socket in the
    // abstract name space it can bind. No other server can bind that socket
    // while it runs, and clients try it first, so they reach this server
    // even when a server started for the same number removes or replaces
    // the socket file in /tmp/.X11-unix; a stale lock or socket file is no
    // obstacle. (Xvfb writes no lock file for a number it chose so.)
    // -auth: only clients with the key get in.
    // -noreset: the server keeps its state should every client leave for a
    // moment; and no -terminate, with which it would end once the first
    // client to connect had left, whichever program that was.
    // -r: no auto-repeat: on a busy machine a key's release typed by xdotool
    // can come later than the repeat delay, and the server would type the
    // key again and again.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-auth", authorization.c_str(), "-screen", "0", screen.c_str(),
             "-nolisten", "tcp", "-noreset", "-r", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  number = child > 0 ? ReadDisplayNumber(pipeFds[0]) : std::string();
  ::close(pipeFds[0]);
  if (child > 0 && number.empty()) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return number.empty() ? -1 : child;
}

std::unique_ptr<PrivateDisplay> g_display;

}  // namespace

PrivateDisplay::PrivateDisplay(const fs::path& parent) {
  std::string folder = (parent / "display-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return;
  m_folder = folder;
  m_authorization = WriteAuthorization(m_folder);
  std::string number;
  if (!m_authorization.empty()) m_server = StartServer(m_authorization, number);
  if (m_server > 0) m_name = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
  if (m_server > 0) {
    ::kill(m_server, SIGTERM);
    ::waitpid(m_server, nullptr, 0);
  }
  std::error_code ec;
  if (!m_folder.empty()) fs::remove_all(m_folder, ec);
}

void StartPrivateDisplay(const fs::path& parent) {
  const char* shared = std::getenv("VELMOR_SHARED_DISPLAY");
  if (g_display || (shared && std::string(shared) == "1")) return;
  auto display = std::make_unique<PrivateDisplay>(parent);
  if (!display->Started()) {
    std::fprintf(stderr, "Cannot start a private Xvfb; the tests use DISPLAY=%s\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(unset)");
    return;
  }
  ::setenv("DISPLAY", display->Name().c_str(), 1);
  ::setenv("XAUTHORITY", display->Authorization().c_str(), 1);
  g_display = std::move(display);
}

void StopPrivateDisplay() { g_display.reset(); }

}  // namespace velmor::testing
