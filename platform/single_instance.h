// One running copy of a program per user, and the hand-over of a message
// (a URL or a text) from a later copy to the running one.
//
// Both live in the user's private runtime folder (PrivateRuntimeDir(), mode
// 0700): "<program>.lock", held with an exclusive flock by the running copy
// (the kernel releases it when that copy ends, however it ends), and
// "<program>.sock", the Unix socket the running copy listens on. Each side
// checks the other's user id (SO_PEERCRED) before it sends or reads a byte;
// a folder owned by another user, or open to others, is refused.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmor::platform {

// The largest message one copy hands to another, in bytes.
inline constexpr std::size_t kMaxHandOverBytes = std::size_t{8} << 20;

// True for a name a lock and a socket may be named after: 1 to 64 ASCII
// letters, digits, '.', '_' or '-', not starting with '.'.
bool IsValidInstanceName(std::string_view program);

// How long the running copy gives each sender. A sender is dropped when
// nothing arrives from it for `senderTime`; when its whole message has not
// arrived within `senderTime` plus the message's declared length at
// `minBytesPerSecond`, counted from its connection; and when its commit has
// not come `senderTime` after it heard its message arrived.
struct ServeTimes {
  std::chrono::milliseconds senderTime;
  std::size_t minBytesPerSecond;
};

class InstanceLock {
 public:
  enum class Mode { LockOnly, Listen };

  // Takes the program's lock in `folder` (empty: PrivateRuntimeDir()). With
  // Mode::Listen it also listens on the program's socket, replacing a socket
  // file that nobody answers on (left by a copy that crashed). Returns null
  // when another copy runs: it holds the lock, or (its lock file removed) it
  // still answers on the socket. Throws std::runtime_error when the folder is
  // refused or the name is not valid.
  static std::unique_ptr<InstanceLock> TryAcquire(const std::string& program, Mode mode,
                                                  const std::filesystem::path& folder = {});

  // Stops serving, removes the socket, then releases the lock.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Whether the socket listens; when not, why (the lock is held either way,
  // so the program runs, only without hand-over).
  bool Listening() const { return m_listenFd >= 0; }
  const std::string& ListenProblem() const { return m_listenProblem; }
  const std::filesystem::path& SocketPath() const { return m_socketPath; }

  // Starts a thread that accepts hand-overs and gives each message to
  // `onMessage`, on that thread, once its sender, still waiting, has heard
  // it arrived. Senders are served side by side, each given a couple of
  // seconds and, for a long message, the time its length needs at a slow
  // rate: one that sends nothing, or sends slowly, holds up no other for
  // long. Connections from another user, and frames that are malformed, too
  // large, too slow or given up by their sender, are dropped. Does nothing
  // when not listening or already serving. The first form uses the
  // program's own times.
  void Serve(std::function<void(std::string)> onMessage);
  void Serve(std::function<void(std::string)> onMessage, const ServeTimes& times);

 private:
  InstanceLock() = default;
  void ServeLoop();
  struct Sender;
  bool Advance(Sender& sender);

  int m_lockFd = -1;
  int m_listenFd = -1;
  int m_wakeFd = -1;
  std::filesystem::path m_socketPath;
  std::string m_listenProblem;
  std::function<void(std::string)> m_onMessage;
  ServeTimes m_times{};
  struct Thread;
  std::unique_ptr<Thread> m_thread;
};

enum class HandOverStatus {
  Delivered,   // the running copy received the message
  NotRunning,  // no copy listens on the socket
  NoAnswer,    // a copy listens but did not take the connection, or confirm the message, in time
  Refused,     // the socket or its folder belongs to another user, or the name or message is not acceptable
};

// Hands `message` to the running copy of `program` and waits (at most
// `timeoutMs`) until it confirms receipt. A copy that holds the lock but
// does not listen yet, or whose queue of connections is full, is waited for
// within the same time: however many others hold the socket, this returns
// once the time is up.
HandOverStatus HandOverToRunningCopy(const std::string& program, std::string_view message,
                                     const std::filesystem::path& folder = {}, int timeoutMs = 15000);

}  // namespace velmor::platform
