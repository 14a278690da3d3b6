// The per-user lock and hand-over socket: one running copy, stale sockets
// replaced, malformed or foreign senders ignored, another user's folder and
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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/private_dir.h"
#include "platform/unix_socket.h"
#include "testing/patience.h"
#include "testing/processes.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using velmor::platform::HandOverStatus;
using velmor::platform::HandOverToRunningCopy;
using velmor::platform::InstanceLock;
using velmor::platform::IsValidInstanceName;
using Mode = InstanceLock::Mode;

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
