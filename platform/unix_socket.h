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

// A new socket connected to `path`, or -1 with errno set.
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
// first), then its bytes. The receiver answers one byte, kReceipt, once it
// has the whole message.
inline constexpr char kReceipt = 'K';
bool SendFrame(int fd, std::string_view message, Clock::time_point deadline);
// The message, or nothing when the frame is malformed, longer than
// `maxBytes`, or not complete by the deadline.
std::optional<std::string> ReceiveFrame(int fd, std::size_t maxBytes, Clock::time_point deadline);

}  // namespace velmor::platform::unixsocket
