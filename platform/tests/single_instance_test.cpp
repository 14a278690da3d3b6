// The per-user lock and hand-over socket: one running copy, stale sockets
// replaced, malformed or foreign senders ignored, quiet or trickling senders
// dropped in their time (a message whole in its time still committed after
// it), launches beside a crowd of them handed over, another user's folder and
// socket refused.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/private_dir.h"
#include "platform/unix_socket.h"
#include "testing/patience.h"
#include "testing/processes.h"
#include "testing/test_support.h"

namespace velmor::platform {
void PrintTo(HandOverStatus status, std::ostream* out) {
  constexpr const char* kNames[] = {"Delivered", "NotRunning", "NoAnswer", "Refused"};
  *out << kNames[static_cast<int>(status)];
}
}  // namespace velmor::platform

namespace {

namespace fs = std::filesystem;
using velmor::platform::HandOverStatus;
using velmor::platform::HandOverToRunningCopy;
using velmor::platform::InstanceLock;
using velmor::platform::IsValidInstanceName;
using velmor::platform::ServeTimes;
using Mode = InstanceLock::Mode;
using namespace std::chrono_literals;

// What a serving lock received. The running copy takes a message just after
// its sender heard it arrived: Get waits for the number expected.
struct Received {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::string> messages;
  std::function<void(std::string)> Sink() {
    return [this](std::string message) {
      std::lock_guard lock(mutex);
      messages.push_back(std::move(message));
      arrived.notify_all();
    };
  }
  std::vector<std::string> Get(std::size_t expected) {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, std::chrono::milliseconds(velmor::testing::kPatienceMs),
                     [&] { return messages.size() >= expected; });
    return messages;
  }
};

sockaddr_un AddressOf(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  return address;
}

int RawConnect(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = AddressOf(path);
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
  return fd;
}

// A connection that sends nothing; made without waiting, so that a full
// listen queue refuses it (-1) instead of holding up the test.
int IdleConnect(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  const sockaddr_un address = AddressOf(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
  ::close(fd);
  return -1;
}

// Whether the other end closes the connection without a receipt. Waits
// far longer than the running copy waits for a slow sender, so that only a
// connection that is never closed fails, however late a busy machine
// closes it.
bool ClosedWithoutReceipt(int fd) {
  timeval wait{velmor::testing::kPatienceMs / 1000, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  char byte = 0;
  const ssize_t got = ::recv(fd, &byte, 1, 0);
  // Closed: the end of the stream, or a reset when unread bytes were left.
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The header of a frame whose message is `length` bytes long.
std::string FrameHeader(std::size_t length) {
  return std::string("VKHO") + static_cast<char>(length >> 24) + static_cast<char>((length >> 16) & 0xff) +
         static_cast<char>((length >> 8) & 0xff) + static_cast<char>(length & 0xff);
}

bool SendBytes(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Fills the listen queue of a socket nobody accepts on; the connections,
// to be closed by the caller.
std::vector<int> FillQueue(const fs::path& socket) {
  std::vector<int> queued;
  for (int fd = IdleConnect(socket); fd >= 0 && queued.size() < 1000; fd = IdleConnect(socket)) queued.push_back(fd);
  return queued;
}

// Same-user peers that each send a valid header and then one byte of their
// message every 1.5 s, for as long as the running copy keeps them; or, with
// HeaderSent::ByteByByte, their header too a byte every 1.5 s. Those that
// find the listen queue full try again until they get in; one that is
// dropped stays away.
class Drippers {
 public:
  enum class HeaderSent { AtOnce, ByteByByte };

  Drippers(fs::path socket, int count, std::size_t length, HeaderSent header = HeaderSent::AtOnce)
      : m_socket(std::move(socket)), m_count(count), m_length(length), m_header(header), m_thread([this] { Run(); }) {}
  ~Drippers() { Stop(); }

  // Waits until `count` of them got a connection.
  bool WaitForConnected(int count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(velmor::testing::kPatienceMs),
                              [&] { return m_connected >= count; });
  }

  // Waits until each of them was dropped or sent its whole header; then
  // tells how many sent it (a peer dropped while its header was still
  // coming never did).
  std::optional<int> WholeHeadersOnceSettled() {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(velmor::testing::kPatienceMs),
                            [&] { return m_settled == m_count; }))
      return std::nullopt;
    return m_wholeHeaders;
  }

  void Stop() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  void Run() {
    struct Peer {
      int fd = -1;
      bool dropped = false;
      bool settled = false;  // dropped, or its whole header sent
      std::size_t headerSent = 0;
      std::chrono::steady_clock::time_point next;
    };
    const std::string header = FrameHeader(m_length);
    std::vector<Peer> peers(static_cast<std::size_t>(m_count));
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
      const auto now = std::chrono::steady_clock::now();
      for (Peer& peer : peers) {
        if (peer.dropped) continue;
        if (peer.fd < 0) {
          peer.fd = IdleConnect(m_socket);
          if (peer.fd < 0) continue;
          ++m_connected;
          peer.headerSent = m_header == HeaderSent::AtOnce ? header.size() : 1;
          peer.dropped = !SendBytes(peer.fd, header.substr(0, peer.headerSent));
          peer.next = now + 1500ms;
        } else if (now >= peer.next) {
          const bool inHeader = peer.headerSent < header.size();
          peer.dropped = !SendBytes(peer.fd, inHeader ? header.substr(peer.headerSent++, 1) : "x");
          peer.next += 1500ms;
        } else {
          continue;
        }
        if (!peer.settled && (peer.dropped || peer.headerSent == header.size())) {
          peer.settled = true;
          ++m_settled;
          if (!peer.dropped) ++m_wholeHeaders;
        }
        m_changed.notify_all();
      }
      m_changed.wait_for(lock, 50ms, [&] { return m_stop; });
    }
    for (const Peer& peer : peers)
      if (peer.fd >= 0) ::close(peer.fd);
  }

  const fs::path m_socket;
  const int m_count;
  const std::size_t m_length;
  const HeaderSent m_header;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_connected = 0;
  int m_settled = 0;
  int m_wholeHeaders = 0;
  bool m_stop = false;
  std::thread m_thread;
};

TEST(SingleInstanceNames, OnlyPlainNames) {
  for (const char* name : {"skeleton_demo", "VelmorDictionaryManager", "a", "x-1.2"}) {
    EXPECT_TRUE(IsValidInstanceName(name)) << name;
  }
  for (const std::string& name :
       std::vector<std::string>{"", ".hidden", "a/b", "../x", "a b", "ஆ", std::string(65, 'a')}) {
    EXPECT_FALSE(IsValidInstanceName(name)) << name;
    EXPECT_THROW(InstanceLock::TryAcquire(name, Mode::Listen), std::runtime_error) << name;
    EXPECT_EQ(HandOverToRunningCopy(name, "x"), HandOverStatus::Refused);
  }
}

TEST(InstanceLock, OneCopyHoldsItAndTheNextTakesOverWhenItEnds) {
  Received received;
  auto lock = InstanceLock::TryAcquire("demo", Mode::Listen);
  ASSERT_TRUE(lock);
  ASSERT_TRUE(lock->Listening()) << lock->ListenProblem();
  EXPECT_EQ(lock->SocketPath(), velmor::platform::PrivateRuntimeDir() / "demo.sock");
  lock->Serve(received.Sink());
  EXPECT_EQ(InstanceLock::TryAcquire("demo", Mode::Listen), nullptr);
  EXPECT_EQ(InstanceLock::TryAcquire("demo", Mode::LockOnly), nullptr);

  const std::string big(velmor::platform::kMaxHandOverBytes, 'x');
  EXPECT_EQ(HandOverToRunningCopy("demo", "Ukivratamildict://lookup?word=அ"), HandOverStatus::Delivered);
  EXPECT_EQ(HandOverToRunningCopy("demo", big), HandOverStatus::Delivered);
  EXPECT_EQ(HandOverToRunningCopy("demo", big + "x"), HandOverStatus::Refused);
  EXPECT_EQ(received.Get(2), (std::vector<std::string>{"Ukivratamildict://lookup?word=அ", big}));

  lock.reset();
  EXPECT_FALSE(fs::exists(velmor::platform::PrivateRuntimeDir() / "demo.sock"));
  EXPECT_EQ(HandOverToRunningCopy("demo", "x", {}, 300), HandOverStatus::NotRunning);
  EXPECT_NE(InstanceLock::TryAcquire("demo", Mode::Listen), nullptr);
}

TEST(InstanceLock, ASocketNobodyAnswersOnIsReplaced) {
  const fs::path socket = velmor::platform::PrivateRuntimeDir() / "stale.sock";
  ASSERT_TRUE(velmor::testing::LeaveStaleSocket(socket));

  Received received;
  auto lock = InstanceLock::TryAcquire("stale", Mode::Listen);
  ASSERT_TRUE(lock);
  ASSERT_TRUE(lock->Listening()) << lock->ListenProblem();
  lock->Serve(received.Sink());
  EXPECT_EQ(HandOverToRunningCopy("stale", "Ta"), HandOverStatus::Delivered);
  EXPECT_EQ(received.Get(1), std::vector<std::string>{"Ta"});
}

TEST(InstanceLock, ACopyStillAnsweringWithoutItsLockFileKeepsRunning) {
  auto running = InstanceLock::TryAcquire("unlocked", Mode::Listen);
  ASSERT_TRUE(running && running->Listening());
  Received received;
  running->Serve(received.Sink());
  fs::remove(velmor::platform::PrivateRuntimeDir() / "unlocked.lock");
  EXPECT_EQ(InstanceLock::TryAcquire("unlocked", Mode::Listen), nullptr);
  EXPECT_EQ(HandOverToRunningCopy("unlocked", "Ustill here"), HandOverStatus::Delivered);
}

TEST(InstanceLock, MalformedSlowAndOversizedSendersAreDropped) {
  Received received;
  auto lock = InstanceLock::TryAcquire("guarded", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  lock->Serve(received.Sink());
  const fs::path socket = lock->SocketPath();

  int fd = RawConnect(socket);
  ASSERT_EQ(::send(fd, "HTTP/1.0 GET /\r\n", 16, 0), 16);
  EXPECT_TRUE(ClosedWithoutReceipt(fd));
  ::close(fd);

  fd = RawConnect(socket);
  const unsigned char tooLong[8] = {'V', 'K', 'H', 'O', 0x7f, 0xff, 0xff, 0xff};
  ASSERT_EQ(::send(fd, tooLong, 8, 0), 8);
  EXPECT_TRUE(ClosedWithoutReceipt(fd));
  ::close(fd);

  // A sender that stops half-way is given up after its time.
  fd = RawConnect(socket);
  const unsigned char partial[10] = {'V', 'K', 'H', 'O', 0, 0, 0, 5, 'U', 'a'};
  ASSERT_EQ(::send(fd, partial, 10, 0), 10);
  EXPECT_TRUE(ClosedWithoutReceipt(fd));
  ::close(fd);

  EXPECT_EQ(HandOverToRunningCopy("guarded", "Uafter"), HandOverStatus::Delivered);
  EXPECT_EQ(received.Get(1), std::vector<std::string>{"Uafter"});
}

TEST(InstanceLock, IdleSendersHoldUpNoLaterLaunch) {
  Received received;
  auto lock = InstanceLock::TryAcquire("idle", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  lock->Serve(received.Sink());
  std::vector<int> idle;
  for (int i = 0; i < 18; ++i) idle.push_back(IdleConnect(lock->SocketPath()));
  EXPECT_EQ(HandOverToRunningCopy("idle", "Ulater"), HandOverStatus::Delivered);
  EXPECT_EQ(received.Get(1), std::vector<std::string>{"Ulater"});
  for (const int fd : idle)
    if (fd >= 0) ::close(fd);
}

// A sender that goes quiet is closed after a couple of seconds, both before
// its message is whole and while the running copy waits for its commit. No
// test asserts the time: a connection kept open for good fails (the test
// waits for the close far longer than the running copy waits), one closed
// late on a busy machine does not.
TEST(InstanceLock, AQuietSenderIsNotKeptLong) {
  Received received;
  auto lock = InstanceLock::TryAcquire("quiet", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  lock->Serve(received.Sink());

  const int silent = RawConnect(lock->SocketPath());
  const int uncommitted = RawConnect(lock->SocketPath());
  const unsigned char frame[10] = {'V', 'K', 'H', 'O', 0, 0, 0, 2, 'U', 'x'};
  ASSERT_EQ(::send(uncommitted, frame, sizeof(frame), 0), 10);
  const timeval patience{velmor::testing::kPatienceMs / 1000, 0};
  ::setsockopt(uncommitted, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
  char answer = 0;
  ASSERT_EQ(::recv(uncommitted, &answer, 1, 0), 1);
  ASSERT_EQ(answer, velmor::platform::unixsocket::kReady);  // the message is whole; its commit never comes

  EXPECT_TRUE(ClosedWithoutReceipt(silent));
  EXPECT_TRUE(ClosedWithoutReceipt(uncommitted));
  ::close(silent);
  ::close(uncommitted);

  EXPECT_EQ(HandOverToRunningCopy("quiet", "Uafter"), HandOverStatus::Delivered);
  EXPECT_EQ(received.Get(1), std::vector<std::string>{"Uafter"});
}

// A sender whose bytes come steadily: its header at once, then one byte
// of its message at each interval, as long as the running copy keeps it.
// Whether it is served (the message whole and delivered) follows from the
// running copy's times: the quiet time counts from the last bytes, and the
// whole message has the quiet time plus its length at the slowest rate. No
// case asserts a time: a busy machine that slows the sender only makes a
// sender that is to be dropped slower still, and the intervals of one to be
// served are a quarter of the quiet time.
struct SteadySender {
  const char* what;
  std::optional<ServeTimes> times;  // none: the program's own
  std::size_t length;
  std::chrono::milliseconds interval;
  bool served;
};

void PrintTo(const SteadySender& sender, std::ostream* out) { *out << sender.what; }

class SteadySenders : public ::testing::TestWithParam<SteadySender> {};

TEST_P(SteadySenders, AreServedOnlyWithinTheirTime) {
  const SteadySender& sender = GetParam();
  Received received;
  auto lock = InstanceLock::TryAcquire("steady", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  if (sender.times) {
    lock->Serve(received.Sink(), *sender.times);
  } else {
    lock->Serve(received.Sink());
  }
  std::string message(sender.length, 'x');
  message[0] = 'U';

  const int fd = RawConnect(lock->SocketPath());
  bool sent = SendBytes(fd, FrameHeader(message.size()));
  for (std::size_t i = 0; sent && i < message.size(); ++i) {
    std::this_thread::sleep_for(sender.interval);
    sent = SendBytes(fd, message.substr(i, 1));
  }
  if (sender.served) {
    ASSERT_TRUE(sent) << "dropped before the message was whole";
    const timeval patience{velmor::testing::kPatienceMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    char answer = 0;
    ASSERT_EQ(::recv(fd, &answer, 1, 0), 1) << "dropped once the message was whole";
    ASSERT_EQ(answer, velmor::platform::unixsocket::kReady);
    ASSERT_TRUE(SendBytes(fd, std::string(1, velmor::platform::unixsocket::kCommit)));
    EXPECT_EQ(received.Get(1), std::vector<std::string>{message});
  } else {
    EXPECT_TRUE(ClosedWithoutReceipt(fd));
  }
  ::close(fd);

  EXPECT_EQ(HandOverToRunningCopy("steady", "Uafter"), HandOverStatus::Delivered);
  std::vector<std::string> expected;
  if (sender.served) expected.push_back(message);
  expected.push_back("Uafter");
  EXPECT_EQ(received.Get(expected.size()), expected);
}

const SteadySender kSteadySenders[] = {
    // The program's own quiet time is a couple of seconds, so bytes four
    // seconds apart are too slow however short the message.
    {"BytesFourSecondsApart", std::nullopt, 2, 4000ms, false},
    // The quiet time counts from the last bytes: a sender that keeps
    // sending for three quiet times is served.
    {"KeepsSendingForThreeQuietTimes", ServeTimes{1500ms, 1}, 12, 375ms, true},
    // However steadily it sends, a sender slower than the rate its length
    // is given is dropped.
    {"SteadyButTooSlowForItsLength", ServeTimes{1000ms, 10}, 20, 250ms, false},
};

INSTANTIATE_TEST_SUITE_P(InstanceLock, SteadySenders, ::testing::ValuesIn(kSteadySenders),
                         [](const ::testing::TestParamInfo<SteadySender>& info) {
                           return std::string(info.param.what);
                         });

// A long message that is whole late in its time, its commit coming after
// that time has passed: the time its length is given bounds its arrival,
// not its commit, which has the quiet time from the message being whole. The
// quiet time is long, so that each step is seconds from the bounds around
// it, however slowly a busy machine runs the test.
TEST(InstanceLock, ALongMessageWholeLateInItsTimeIsCommittedAfterIt) {
  const ServeTimes times{5000ms, std::size_t{1} << 20};
  Received received;
  auto lock = InstanceLock::TryAcquire("late", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  lock->Serve(received.Sink(), times);
  std::string message(std::size_t{1} << 20, 'x');
  message[0] = 'U';
  // Its whole message is due 6 s after the connection: 5 s, and 1 MiB at 1 MiB/s.
  const auto connected = std::chrono::steady_clock::now();
  const auto due = connected + times.senderTime + 1s;

  const int fd = RawConnect(lock->SocketPath());
  const std::size_t last = message.size() - 1;
  // All but two bytes at once, then one byte each 2 s: whole 2 s before it is due.
  ASSERT_TRUE(SendBytes(fd, FrameHeader(message.size()) + message.substr(0, last - 1)));
  std::this_thread::sleep_until(connected + 2s);
  ASSERT_TRUE(SendBytes(fd, message.substr(last - 1, 1)));
  std::this_thread::sleep_until(connected + 4s);
  ASSERT_TRUE(SendBytes(fd, message.substr(last)));
  const timeval patience{velmor::testing::kPatienceMs / 1000, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
  char answer = 0;
  ASSERT_EQ(::recv(fd, &answer, 1, 0), 1) << "dropped before the message was whole";
  ASSERT_EQ(answer, velmor::platform::unixsocket::kReady);
  // The commit 1 s after the message was due, 3 s into the 5 s of quiet
  // time that follow its being whole.
  std::this_thread::sleep_until(due + 1s);
  ASSERT_TRUE(SendBytes(fd, std::string(1, velmor::platform::unixsocket::kCommit)))
      << "dropped once the message was whole: " << std::strerror(errno);
  EXPECT_EQ(received.Get(1), std::vector<std::string>{message});
  ::close(fd);
}

// Peers that keep a place with a trickle of bytes (see Drippers) take every
// place the running copy serves and fill its listen queue; a launch beside
// them is still handed over once their messages run out of time, and it
// never waits in connect(). A launch that is not back within the patience
// fails the test (the peers then stop, which lets it return). The program's
// own times serve them: towards a long message, a peer is kept for the time
// its length needs at the program's slowest rate, which a launch waits out
// well within the patience. Peers that send their header a byte at a time are
// each closed while it still comes: the whole message's time runs from the
// connection, before the length is known.
struct DrippingCrowd {
  const char* what;
  int count;
  std::size_t length;
  Drippers::HeaderSent header;
};

void PrintTo(const DrippingCrowd& crowd, std::ostream* out) { *out << crowd.what; }

class DrippingPeers : public ::testing::TestWithParam<DrippingCrowd> {};

TEST_P(DrippingPeers, HoldUpNoLaunch) {
  const DrippingCrowd& crowd = GetParam();
  Received received;
  auto lock = InstanceLock::TryAcquire("dripped", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  lock->Serve(received.Sink());
  Drippers drippers(lock->SocketPath(), crowd.count, crowd.length, crowd.header);
  // All served, or as many as the served places and the queue hold.
  ASSERT_TRUE(drippers.WaitForConnected(std::min(crowd.count, 48)));

  auto launch = std::async(
      std::launch::async, [] { return HandOverToRunningCopy("dripped", "Ulaunch", {}, velmor::testing::kPatienceMs); });
  const bool back =
      launch.wait_for(std::chrono::milliseconds(2 * velmor::testing::kPatienceMs)) == std::future_status::ready;
  EXPECT_TRUE(back) << "the launch was held up past its own time";
  if (crowd.header == Drippers::HeaderSent::ByteByByte) {
    EXPECT_EQ(drippers.WholeHeadersOnceSettled(), 0) << "peers were kept until their header was whole";
  }
  drippers.Stop();
  EXPECT_EQ(launch.get(), HandOverStatus::Delivered);
  EXPECT_EQ(received.Get(1), std::vector<std::string>{"Ulaunch"});
}

const DrippingCrowd kDrippingCrowds[] = {
    {"32Peers", 32, 1000, Drippers::HeaderSent::AtOnce},
    {"56Peers", 56, 1000, Drippers::HeaderSent::AtOnce},
    {"48PeersTowardsTwoMegabytes", 48, std::size_t{2} << 20, Drippers::HeaderSent::AtOnce},
    {"48PeersSendingTheirHeaderByteByByte", 48, 1000, Drippers::HeaderSent::ByteByByte},
};

INSTANTIATE_TEST_SUITE_P(InstanceLock, DrippingPeers, ::testing::ValuesIn(kDrippingCrowds),
                         [](const ::testing::TestParamInfo<DrippingCrowd>& info) {
                           return std::string(info.param.what);
                         });

// A copy that listens but takes no connection (its queue full, nothing
// accepted): a launch gives up when its time is up rather than waiting in
// connect() for a place, and a copy that starts while the lock file is gone
// takes the busy socket for a running copy, without waiting either.
TEST(InstanceLock, AFullQueueHoldsNoLaunchPastItsTime) {
  auto lock = InstanceLock::TryAcquire("full", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  const std::vector<int> queued = FillQueue(lock->SocketPath());
  ASSERT_FALSE(queued.empty());

  auto launch = std::async(std::launch::async, [] { return HandOverToRunningCopy("full", "Ux", {}, 300); });
  auto starting = std::async(std::launch::async, [] {
    fs::remove(velmor::platform::PrivateRuntimeDir() / "full.lock");
    return InstanceLock::TryAcquire("full", Mode::Listen) == nullptr;
  });
  const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(velmor::testing::kPatienceMs);
  const bool back = launch.wait_until(patience) == std::future_status::ready;
  const bool started = starting.wait_until(patience) == std::future_status::ready;
  EXPECT_TRUE(back) << "the launch waited in connect() past its time";
  EXPECT_TRUE(started) << "a new copy waited in connect()";
  // Lets a launch or a new copy that waits return: the socket goes away.
  lock.reset();
  EXPECT_EQ(launch.get(), HandOverStatus::NoAnswer);
  EXPECT_TRUE(starting.get()) << "a new copy took over the busy socket";
  for (const int fd : queued) ::close(fd);
}

TEST(InstanceLock, AMessageItsSenderGaveUpOnIsNotTaken) {
  Received received;
  auto lock = InstanceLock::TryAcquire("gaveup", Mode::Listen);
  ASSERT_TRUE(lock && lock->Listening());
  lock->Serve(received.Sink());
  // As a launch leaves it that stopped waiting before the running copy
  // answered, and so reported that it could not hand over: the whole
  // message sent, the connection closed.
  const int fd = RawConnect(lock->SocketPath());
  const unsigned char frame[10] = {'V', 'K', 'H', 'O', 0, 0, 0, 2, 'U', 'x'};
  ASSERT_EQ(::send(fd, frame, sizeof(frame), 0), 10);
  ::close(fd);

  EXPECT_EQ(HandOverToRunningCopy("gaveup", "Uafter"), HandOverStatus::Delivered);
  EXPECT_EQ(received.Get(1), std::vector<std::string>{"Uafter"});
}

TEST(InstanceLock, LockOnlyMakesNoSocket) {
  auto lock = InstanceLock::TryAcquire("console", Mode::LockOnly);
  ASSERT_TRUE(lock);
  EXPECT_FALSE(lock->Listening());
  EXPECT_FALSE(fs::exists(velmor::platform::PrivateRuntimeDir() / "console.sock"));
  EXPECT_EQ(HandOverToRunningCopy("console", "A", {}, 300), HandOverStatus::NotRunning);
}

TEST(InstanceLock, AFolderOpenToOthersIsRefused) {
  const fs::path open = velmor::testing::MakeTempDir("open");
  fs::permissions(open, fs::perms::all, fs::perm_options::replace);
  EXPECT_THROW(InstanceLock::TryAcquire("demo", Mode::Listen, open), std::runtime_error);
  EXPECT_EQ(HandOverToRunningCopy("demo", "A", open), HandOverStatus::Refused);
  EXPECT_TRUE(fs::is_empty(open));
}

// The checks against another user need a second user id: only root can
// switch to one.
class OtherUser : public ::testing::Test {
 protected:
  static constexpr uid_t kNobody = 65534;
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // Outside the test's own folder, which the other user cannot enter.
    std::string templ = "/tmp/velmor-other-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_folder = templ;
    ASSERT_EQ(::chown(m_folder.c_str(), kNobody, kNobody), 0);
  }
  void TearDown() override {
    if (m_child > 0) {
      ::kill(m_child, SIGKILL);
      ::waitpid(m_child, nullptr, 0);
    }
    if (!m_folder.empty()) fs::remove_all(m_folder);
  }

  // Runs a copy as the other user in its own folder; the file "received"
  // there (readable by root) records what it was handed.
  void StartOtherUsersCopy() {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    m_child = ::fork();
    ASSERT_GE(m_child, 0);
    if (m_child == 0) {
      ::close(ready[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
      auto lock = InstanceLock::TryAcquire("peer", Mode::Listen, m_folder);
      if (!lock || !lock->Listening()) ::_exit(2);
      const fs::path record = m_folder / "received";
      lock->Serve([record](std::string message) { velmor::testing::WriteFile(record, message); });
      [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
  }

  fs::path m_folder;
  pid_t m_child = -1;
};

TEST_F(OtherUser, ItsFolderIsRefused) {
  EXPECT_THROW(InstanceLock::TryAcquire("peer", Mode::Listen, m_folder), std::runtime_error);
  EXPECT_EQ(HandOverToRunningCopy("peer", "A", m_folder), HandOverStatus::Refused);
}

TEST_F(OtherUser, ItsCopyReadsNothingFromThisUser) {
  StartOtherUsersCopy();
  const int fd = RawConnect(m_folder / "peer.sock");
  const unsigned char frame[10] = {'V', 'K', 'H', 'O', 0, 0, 0, 2, 'U', 'x'};
  // The other copy may close before the frame is out: then the send fails
  // with EPIPE instead of being read, which is just as much a refusal.
  const ssize_t sent = ::send(fd, frame, sizeof(frame), MSG_NOSIGNAL);
  ASSERT_TRUE(sent == 10 || (sent < 0 && (errno == EPIPE || errno == ECONNRESET))) << sent;
  EXPECT_TRUE(ClosedWithoutReceipt(fd));
  ::close(fd);
  EXPECT_FALSE(fs::exists(m_folder / "received"));
}

TEST_F(OtherUser, ThisUserSendsNothingToItsCopy) {
  StartOtherUsersCopy();
  // A link in this user's own folder that leads to the other user's socket.
  const fs::path mine = velmor::testing::MakeTempDir("mine");
  fs::create_symlink(m_folder / "peer.sock", mine / "peer.sock");
  EXPECT_EQ(HandOverToRunningCopy("peer", "Usecret", mine), HandOverStatus::Refused);
  EXPECT_FALSE(fs::exists(m_folder / "received"));
}

}  // namespace
