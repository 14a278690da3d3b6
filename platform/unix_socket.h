// Small helpers over local (Unix) stream sockets for the single-instance
// hand-over: bounded, deadline-driven reads and writes of one framed message
// and the peer's user id. Used only inside platform/.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::platform::unixsocket {

using Clock = std::chrono::steady_clock;

// Whether a socket may be bound or reached at `path` (sun_path holds it).
bool FitsSocketAddress(const std::filesystem::path& path);

// A new non-blocking socket connected to `path`, or -1 with errno set.
// Never waits: a listener whose queue of connections is full refuses with
// EAGAIN.
int Connect(const std::filesystem::path& path);
// A new socket bound to `path` and listening, or -1 with errno set.
int Listen(const std::filesystem::path& path);

// The user id of the process at the other end, when the system tells it.
std::optional<uid_t> PeerUid(int fd);

// Writes or reads exactly `size` bytes before `deadline`; false on error,
// end of stream or time-out.
bool WriteAll(int fd, const void* data, std::size_t size, Clock::time_point deadline);
bool ReadAll(int fd, void* data, std::size_t size, Clock::time_point deadline);

// One message on the wire: "VKHO", its length as 4 bytes (most significant
// first), then its bytes. The receiver answers one byte, kReady, once it has
// the whole message, and takes the message only when the sender, still
// waiting, answers kCommit: a sender that gave up before the answer has its
// message dropped, so a launch that reported failure delivers nothing. (A
// copy of an earlier version answers kReceipt, having taken the message.)
inline constexpr char kReady = 'R';
inline constexpr char kCommit = 'C';
inline constexpr char kReceipt = 'K';
bool SendFrame(int fd, std::string_view message, Clock::time_point deadline);

// Collects one frame from a non-blocking socket as its bytes arrive.
class FrameReader {
 public:
  enum class State { More, Whole, Malformed };
  explicit FrameReader(std::size_t maxBytes) : m_maxBytes(maxBytes) {}
  // Reads what `fd` holds now, never past the frame's end, without waiting.
  // Malformed: a bad header, a message longer than `maxBytes`, the end of
  // the stream or an error.
  State ReadFrom(int fd);
  // The message, once Whole.
  std::string TakeMessage() { return std::move(m_message); }
  // Whether the header has arrived, and the length it declares.
  bool HasHeader() const { return m_headerBytes == sizeof(m_header); }
  std::size_t Length() const { return m_length; }
  // Bytes read so far, header included.
  std::size_t Received() const { return m_received; }

 private:
  std::size_t m_maxBytes;
  unsigned char m_header[8] = {};
  std::size_t m_headerBytes = 0;
  std::size_t m_length = 0;
  std::size_t m_received = 0;
  std::string m_message;
};

}  // namespace velmor::platform::unixsocket
