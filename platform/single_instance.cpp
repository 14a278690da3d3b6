#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/private_dir.h"
#include "platform/unix_socket.h"

namespace velmor::platform {
namespace fs = std::filesystem;
using unixsocket::Clock;

struct InstanceLock::Thread {
  std::thread thread;
};

// One connection being served.
struct InstanceLock::Sender {
  int fd = -1;
  Clock::time_point accepted;
  // Dropped when nothing more has arrived by `quietUntil` (after kReady:
  // when the commit has not), or the message is not whole by `wholeBy`.
  Clock::time_point quietUntil;
  Clock::time_point wholeBy;
  std::size_t received = 0;
  unixsocket::FrameReader frame{kMaxHandOverBytes};
  bool ready = false;  // the message is whole and kReady went out
  std::string message;

  Clock::time_point Deadline() const { return std::min(quietUntil, wholeBy); }
};

namespace {

// How long the running copy waits for the next bytes of one sender's
// message, and for its commit. Senders are served side by side: one that
// sends nothing holds up no other.
constexpr auto kSenderTime = std::chrono::seconds(2);
// The slowest rate at which a whole message must arrive, beyond the time
// above: eight megabytes get eight seconds more, where a machine many times
// busier than it has processors needs one or two. A sender that trickles
// its bytes holds its place ten seconds at most, so that a launch queued
// behind a full house of such senders still gets its turn within its own
// fifteen.
constexpr std::size_t kMinBytesPerSecond = std::size_t{1} << 20;
// Senders served at once; later ones wait in the listen queue for a place.
constexpr std::size_t kMaxSenders = 32;

fs::path CheckedFolder(const fs::path& folder) {
  if (folder.empty()) return PrivateRuntimeDir();
  std::string why;
  if (!IsPrivateFolder(folder, &why))
    throw std::runtime_error("Refusing private folder " + folder.string() + ": " + why);
  return folder;
}

void CheckName(const std::string& program) {
  if (!IsValidInstanceName(program)) throw std::runtime_error("Not a valid program name for a lock: " + program);
}

bool IsOwnPeer(int fd) {
  const auto uid = unixsocket::PeerUid(fd);
  return uid && *uid == ::geteuid();
}

std::string Problem(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

bool IsValidInstanceName(std::string_view program) {
  if (program.empty() || program.size() > 64 || program.front() == '.') return false;
  for (char c : program) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& program, Mode mode, const fs::path& folder) {
  CheckName(program);
  const fs::path dir = CheckedFolder(folder);
  const fs::path lockPath = dir / (program + ".lock");
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw std::runtime_error(Problem("Cannot open the lock", lockPath));
  std::unique_ptr<InstanceLock> lock(new InstanceLock);
  lock->m_lockFd = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    throw std::runtime_error("Refusing lock file " + lockPath.string() + ": not a file of this user");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return nullptr;
    throw std::runtime_error(Problem("Cannot take the lock", lockPath));
  }
  if (mode == Mode::LockOnly) return lock;

  const fs::path socketPath = dir / (program + ".sock");
  if (!unixsocket::FitsSocketAddress(socketPath)) {
    lock->m_listenProblem = "Socket path too long: " + socketPath.string();
    return lock;
  }
  struct stat existing {};
  if (::lstat(socketPath.c_str(), &existing) == 0) {
    // A copy whose lock file was removed may still answer; anything else
    // there is what a crashed copy left behind.
    const int probe = unixsocket::Connect(socketPath);
    if (probe >= 0) {
      const bool own = IsOwnPeer(probe);
      ::close(probe);
      if (own) return nullptr;
    } else if (errno == EAGAIN) {
      // A copy listens there, too busy to take one more connection. Only
      // this user can make a socket in this folder.
      return nullptr;
    }
    if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
      lock->m_listenProblem = Problem("Cannot replace the stale socket", socketPath);
      return lock;
    }
  }
  lock->m_listenFd = unixsocket::Listen(socketPath);
  if (lock->m_listenFd < 0) {
    lock->m_listenProblem = Problem("Cannot listen on", socketPath);
    return lock;
  }
  lock->m_socketPath = socketPath;
  return lock;
}

InstanceLock::~InstanceLock() {
  if (m_thread) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof(one));
    m_thread->thread.join();
  }
  if (m_wakeFd >= 0) ::close(m_wakeFd);
  if (m_listenFd >= 0) {
    ::close(m_listenFd);
    ::unlink(m_socketPath.c_str());
  }
  // Released last, so that no later copy takes over a socket still in use.
  if (m_lockFd >= 0) ::close(m_lockFd);
}

void InstanceLock::Serve(std::function<void(std::string)> onMessage) {
  Serve(std::move(onMessage), ServeTimes{kSenderTime, kMinBytesPerSecond});
}

void InstanceLock::Serve(std::function<void(std::string)> onMessage, const ServeTimes& times) {
  if (m_listenFd < 0 || m_thread) return;
  m_times = times;
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
  if (m_wakeFd < 0) {
    m_listenProblem = std::string("Cannot serve hand-overs: ") + std::strerror(errno);
    return;
  }
  m_onMessage = std::move(onMessage);
  m_thread = std::make_unique<Thread>();
  m_thread->thread = std::thread([this] { ServeLoop(); });
}

// Whether the sender is still served (false: close it). Reads what it
// sent; once its message is whole, answers kReady; on its kCommit, hands the
// message on. A sender that closes or errs is dropped with its message.
bool InstanceLock::Advance(Sender& sender) {
  const auto now = Clock::now();
  if (!sender.ready) {
    const auto state = sender.frame.ReadFrom(sender.fd);
    if (state == unixsocket::FrameReader::State::Malformed) return false;
    if (sender.frame.Received() > sender.received) {
      // The quiet time counts from the last bytes that came...
      sender.received = sender.frame.Received();
      sender.quietUntil = now + m_times.senderTime;
    }
    if (sender.frame.HasHeader()) {
      // ...but however steadily they come, the whole message has the time
      // its length needs at a slow rate, and no more.
      const auto bytesPerSecond = std::max<std::size_t>(1, m_times.minBytesPerSecond);
      const auto forLength = std::chrono::milliseconds(
          static_cast<int64_t>(static_cast<uint64_t>(sender.frame.Length()) * 1000 / bytesPerSecond));
      sender.wholeBy = sender.accepted + m_times.senderTime + forLength;
    }
    if (state == unixsocket::FrameReader::State::More) return true;
    sender.message = sender.frame.TakeMessage();
    if (::send(sender.fd, &unixsocket::kReady, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) return false;
    sender.ready = true;
    sender.quietUntil = now + m_times.senderTime;
    sender.wholeBy = Clock::time_point::max();
    return true;
  }
  char answer = 0;
  const ssize_t got = ::recv(sender.fd, &answer, 1, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (got == 1 && answer == unixsocket::kCommit) {
    try {
      m_onMessage(std::move(sender.message));
    } catch (...) {
      // The sender heard its message arrived: only a copy that is ending
      // refuses it.
    }
  }
  return false;
}

void InstanceLock::ServeLoop() {
  std::vector<Sender> senders;
  auto drop = [](Sender& sender) { ::close(sender.fd); };
  for (;;) {
    std::vector<pollfd> fds = {{m_wakeFd, POLLIN, 0}, {senders.size() < kMaxSenders ? m_listenFd : -1, POLLIN, 0}};
    auto next = Clock::time_point::max();
    for (const auto& sender : senders) {
      fds.push_back({sender.fd, POLLIN, 0});
      next = std::min(next, sender.Deadline());
    }
    int wait = -1;
    if (!senders.empty())
      wait = static_cast<int>(
          std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1));
    if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) break;

    const auto now = Clock::now();
    std::vector<Sender> kept;
    for (std::size_t i = 0; i < senders.size(); ++i) {
      Sender& sender = senders[i];
      // A message out of time when this loop looks is dropped, whatever
      // came since: a loop that woke late must not renew a sender that was
      // quiet too long. A commit that is there is taken even when late: its
      // sender has already reported the message delivered.
      const bool outOfTime = !sender.ready && sender.Deadline() <= now;
      const bool stays = !outOfTime && (fds[i + 2].revents == 0 || Advance(sender)) && sender.Deadline() > now;
      if (stays) {
        kept.push_back(std::move(sender));
      } else {
        drop(sender);
      }
    }
    senders = std::move(kept);

    if ((fds[1].revents & POLLIN) != 0) {
      const int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      // Nothing is read from a process of another user.
      if (connection >= 0 && !IsOwnPeer(connection)) {
        ::close(connection);
      } else if (connection >= 0) {
        Sender& sender = senders.emplace_back();
        sender.fd = connection;
        sender.accepted = Clock::now();
        sender.quietUntil = sender.accepted + m_times.senderTime;
        sender.wholeBy = sender.quietUntil;
        if (!Advance(sender)) {
          drop(senders.back());
          senders.pop_back();
        }
      }
    }
  }
  for (auto& sender : senders) drop(sender);
}

HandOverStatus HandOverToRunningCopy(const std::string& program, std::string_view message, const fs::path& folder,
                                     int timeoutMs) {
  if (!IsValidInstanceName(program) || message.size() > kMaxHandOverBytes) return HandOverStatus::Refused;
  fs::path dir;
  try {
    dir = CheckedFolder(folder);
  } catch (const std::exception&) {
    return HandOverStatus::Refused;
  }
  const fs::path socketPath = dir / (program + ".sock");
  if (!unixsocket::FitsSocketAddress(socketPath)) return HandOverStatus::Refused;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

  // The running copy may hold its lock a moment before it listens, and
  // its queue of connections may be full while it serves others: both are
  // tried again until the deadline, never waited on past it.
  int fd = -1;
  for (;;) {
    fd = unixsocket::Connect(socketPath);
    if (fd >= 0) break;
    const bool busy = errno == EAGAIN;
    const bool mayComeUp = busy || errno == ENOENT || errno == ECONNREFUSED;
    if (!mayComeUp || Clock::now() + std::chrono::milliseconds(50) >= deadline)
      return busy ? HandOverStatus::NoAnswer : HandOverStatus::NotRunning;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  HandOverStatus status = HandOverStatus::NoAnswer;
  if (!IsOwnPeer(fd)) {
    status = HandOverStatus::Refused;
  } else if (unixsocket::SendFrame(fd, message, deadline)) {
    char answer = 0;
    if (unixsocket::ReadAll(fd, &answer, 1, deadline)) {
      // Past the deadline nothing is committed: the message is dropped with
      // the connection, as the failure this copy reports says.
      if (answer == unixsocket::kReceipt ||
          (answer == unixsocket::kReady && unixsocket::WriteAll(fd, &unixsocket::kCommit, 1, deadline))) {
        status = HandOverStatus::Delivered;
      }
    }
  }
  ::close(fd);
  return status;
}

}  // namespace velmor::platform
