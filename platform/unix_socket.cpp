/*
 * Carries one framed message over local stream sockets. Connect and Listen share SocketAt, which
 * yields either a descriptor the caller must close or -1 with errno intact. SendFrame, WriteAll
 * and ReadAll work against a deadline by alternating poll with non-blocking calls, while
 * FrameReader does not wait and keeps a partial frame between calls to ReadFrom.
 */
#include "platform/unix_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmor::platform::unixsocket {
namespace {

// No terminating zero is stored, so sizeof gives 4, the number of bytes compared in a received
// header.
constexpr char kMagic[4] = {'V', 'K', 'H', 'O'};

bool Address(const std::filesystem::path& path, sockaddr_un* address) {
  const std::string text = path.string();
  // The terminating zero must fit too: with Linux's 108-byte sun_path, a path of 107 bytes passes
  // and one of 108 is refused rather than cut short.
  if (text.empty() || text.size() >= sizeof(address->sun_path)) return false;
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, text.c_str(), text.size() + 1);
  return true;
}

// A new socket (of `flags` beyond SOCK_CLOEXEC) on which `use` (connect,
// or bind and listen) succeeded at `path`; -1 with errno set (ENAMETOOLONG
// for a path sun_path cannot hold) when it did not, the socket closed.
template <typename Use>
int SocketAt(const std::filesystem::path& path, int flags, Use use) {
  sockaddr_un address;
  if (!Address(path, &address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
  if (fd < 0) return -1;
  if (!use(fd, reinterpret_cast<const sockaddr*>(&address), static_cast<socklen_t>(sizeof(address)))) {
    // close() may change errno, and the caller needs the reason why `use` failed.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The cast drops fractions, so less than 1 ms left already counts as a time-out. A negative
    // value passed to poll would wait without limit.
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    // A hang-up or socket error also counts as ready; the send or recv that follows reports it.
    if (ready > 0) return true;
    // After a signal the loop works out the remaining time afresh, so interruptions don't extend
    // the wait.
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

bool FitsSocketAddress(const std::filesystem::path& path) {
  sockaddr_un address;
  return Address(path, &address);
}

int Connect(const std::filesystem::path& path) {
  // A blocking connect waits, with no limit, for a place in a full queue;
  // a local connect that does not wait either succeeds at once or fails.
  return SocketAt(path, SOCK_NONBLOCK,
                  [](int fd, const sockaddr* address, socklen_t size) { return ::connect(fd, address, size) == 0; });
}

int Listen(const std::filesystem::path& path) {
  return SocketAt(path, 0, [](int fd, const sockaddr* address, socklen_t size) {
    return ::bind(fd, address, size) == 0 && ::listen(fd, 16) == 0;
  });
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials)) {
    return std::nullopt;
  }
  return credentials.uid;
}

bool WriteAll(int fd, const void* data, std::size_t size, Clock::time_point deadline) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE that would end the
    // process. MSG_DONTWAIT keeps a blocking socket from holding the call past the deadline; a
    // partial write goes round the loop again.
    const ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size, Clock::time_point deadline) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    const ssize_t got = ::recv(fd, bytes, size, MSG_DONTWAIT);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool SendFrame(int fd, std::string_view message, Clock::time_point deadline) {
  const auto length = static_cast<uint32_t>(message.size());
  // The length goes out most significant byte first: 300 becomes 0, 0, 1, 44.
  const unsigned char header[8] = {static_cast<unsigned char>(kMagic[0]),    static_cast<unsigned char>(kMagic[1]),
                                   static_cast<unsigned char>(kMagic[2]),    static_cast<unsigned char>(kMagic[3]),
                                   static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                                   static_cast<unsigned char>(length >> 8),  static_cast<unsigned char>(length)};
  // Both writes share one deadline, so it limits the whole frame and not each part.
  return WriteAll(fd, header, sizeof(header), deadline) && WriteAll(fd, message.data(), message.size(), deadline);
}

// Can be called again whenever more bytes arrive, since the progress lives in the members. One
// reader serves one frame: nothing here resets the header count.
FrameReader::State FrameReader::ReadFrom(int fd) {
  for (;;) {
    const bool inHeader = m_headerBytes < sizeof(m_header);
    // Tested before recv, so a declared length of 0 is Whole without another read, and `room`
    // below is never 0.
    if (!inHeader && m_message.size() == m_length) return State::Whole;
    char* into = nullptr;
    std::size_t room = 0;
    if (inHeader) {
      into = reinterpret_cast<char*>(m_header) + m_headerBytes;
      room = sizeof(m_header) - m_headerBytes;
    } else {
      const std::size_t had = m_message.size();
      // The body grows by at most 64 KiB a step, and never beyond the declared length, which
      // leaves later bytes in the socket.
      room = std::min<std::size_t>(m_length - had, std::size_t{1} << 16);
      m_message.resize(had + room);
      into = m_message.data() + had;
    }
    const ssize_t got = ::recv(fd, into, room, MSG_DONTWAIT);
    // Cuts off the part of `room` that was not filled: with 100 bytes held, 50 of room and 20
    // received, 150 - 50 + 20 leaves 120. On an error it returns to 100.
    if (!inHeader) m_message.resize(m_message.size() - room + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got > 0) m_received += static_cast<std::size_t>(got);
    if (got == 0) return State::Malformed;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? State::More : State::Malformed;
    }
    if (!inHeader) continue;
    m_headerBytes += static_cast<std::size_t>(got);
    if (m_headerBytes < sizeof(m_header)) continue;
    if (std::memcmp(m_header, kMagic, sizeof(kMagic)) != 0) return State::Malformed;
    m_length = (std::size_t{m_header[4]} << 24) | (std::size_t{m_header[5]} << 16) | (std::size_t{m_header[6]} << 8) |
               std::size_t{m_header[7]};
    // Checked before the reserve, so a header can't demand more memory than the caller's limit.
    if (m_length > m_maxBytes) return State::Malformed;
    m_message.reserve(m_length);
  }
}

}  // namespace velmor::platform::unixsocket
