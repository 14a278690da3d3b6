// The single-instance guard and the hand-over inside one process: a second
// guard of the same program is the "later copy".
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <vector>

#include "shared/app/SingleInstance.h"
#include "testing/gui_test_support.h"
#include "testing/patience.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;
using velmor::testing::RunEventLoopFor;
using velmor::testing::WaitFor;
using Role = SingleInstance::Role;

fs::path RuntimeFolder() { return fs::path(std::getenv("XDG_RUNTIME_DIR")) / "velmor"; }

TEST(SingleInstance, ALaterCopyHandsItsMessageToTheFirst) {
  auto first = SingleInstance::Start("inprocess", HandOverMessage::Activate());
  ASSERT_EQ(first->role(), Role::First);
  EXPECT_TRUE(first->problem().empty());
  EXPECT_TRUE(fs::exists(RuntimeFolder() / "inprocess.sock"));
  std::vector<HandOverMessage> received;
  first->SetReceiver([&](const HandOverMessage& message) { received.push_back(message); });

  const auto url = HandOverMessage::Url(wxString::FromUTF8("kivratamildict://lookup?word=அம்மா"));
  EXPECT_EQ(SingleInstance::Start("inprocess", url)->role(), Role::HandedOver);
  EXPECT_EQ(SingleInstance::Start("inprocess", HandOverMessage::Activate())->role(), Role::HandedOver);
  ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
  EXPECT_TRUE(received[0] == url);
  EXPECT_TRUE(received[1] == HandOverMessage::Activate());

  // Once the first copy has gone, the next one runs the program.
  first.reset();
  EXPECT_FALSE(fs::exists(RuntimeFolder() / "inprocess.sock"));
  EXPECT_EQ(SingleInstance::Start("inprocess", url)->role(), Role::First);
}

TEST(SingleInstance, ALongSelectionArrivesWholeATooLongOneIsRefused) {
  auto first = SingleInstance::Start("long", HandOverMessage::Activate());
  ASSERT_EQ(first->role(), Role::First);
  std::vector<HandOverMessage> received;
  first->SetReceiver([&](const HandOverMessage& message) { received.push_back(message); });
  // Whole chapters: every byte but the kind's letter is text.
  const wxString chapter(wxUniChar(0x0BA4), (velmor::platform::kMaxHandOverBytes - 1) / 3);
  // Eight megabytes may take a busy machine longer than a usual hand-over.
  EXPECT_EQ(SingleInstance::Start("long", HandOverMessage::Text(chapter), velmor::testing::kPatienceMs)->role(),
            Role::HandedOver);
  auto refused = SingleInstance::Start("long", HandOverMessage::Text(chapter + "xx"));
  EXPECT_EQ(refused->role(), Role::Unreachable);
  EXPECT_NE(refused->problem().find("too long"), wxString::npos) << refused->problem();
  ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0].text.length(), chapter.length());
}

// A running copy that takes no connection, its queue of connections full
// (as when others crowd its socket): a later copy gives up when its time is
// up, not waiting for a place, and says why it could not hand over. One that
// is not back within the patience fails the test.
TEST(SingleInstance, ALaterCopyGivesUpOnACrowdedSocketAndSaysWhy) {
  auto running = velmor::platform::InstanceLock::TryAcquire("crowded", velmor::platform::InstanceLock::Mode::Listen);
  ASSERT_TRUE(running && running->Listening());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, running->SocketPath().c_str(), sizeof(address.sun_path) - 1);
  std::vector<int> queued;
  while (queued.size() < 1000) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd);
      break;
    }
    queued.push_back(fd);
  }

  auto later = std::async(std::launch::async,
                          [] { return SingleInstance::Start("crowded", HandOverMessage::Url("a://1"), 1000); });
  const bool back =
      later.wait_for(std::chrono::milliseconds(velmor::testing::kPatienceMs)) == std::future_status::ready;
  EXPECT_TRUE(back) << "the later copy waited for a place past its time";
  running.reset();  // lets a copy that waits return
  const auto copy = later.get();
  EXPECT_EQ(copy->role(), Role::Unreachable);
  EXPECT_NE(copy->problem().find("did not answer within 1 s"), wxString::npos) << copy->problem();
  for (const int fd : queued) ::close(fd);
}

TEST(SingleInstance, MessagesBeforeTheReceiverAreKeptInOrder) {
  auto first = SingleInstance::Start("early", HandOverMessage::Activate());
  ASSERT_EQ(first->role(), Role::First);
  const auto text = HandOverMessage::Text(wxString::FromUTF8("வணக்கம்"));
  ASSERT_EQ(SingleInstance::Start("early", HandOverMessage::Url("a://1"))->role(), Role::HandedOver);
  ASSERT_EQ(SingleInstance::Start("early", text)->role(), Role::HandedOver);
  RunEventLoopFor(100);
  std::vector<HandOverMessage> received;
  first->SetReceiver([&](const HandOverMessage& message) { received.push_back(message); });
  ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
  EXPECT_TRUE(received[0] == HandOverMessage::Url("a://1"));
  EXPECT_TRUE(received[1] == text);
}

TEST(SingleInstance, LockOnly) {
  auto first = SingleInstance::CheckOnly("console");
  ASSERT_EQ(first->role(), Role::First);
  EXPECT_EQ(SingleInstance::CheckOnly("console")->role(), Role::AnotherRuns);
  EXPECT_FALSE(fs::exists(RuntimeFolder() / "console.sock"));
  // Another program's lock is its own.
  EXPECT_EQ(SingleInstance::CheckOnly("palette")->role(), Role::First);
  first.reset();
  EXPECT_EQ(SingleInstance::CheckOnly("console")->role(), Role::First);
}

TEST(SingleInstance, AFolderOpenToOthersIsNotUsed) {
  const fs::path run = velmor::testing::MakeTempDir("run");
  fs::create_directory(run / "velmor");
  fs::permissions(run / "velmor", fs::perms::all, fs::perm_options::replace);
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  {
    auto guarded = SingleInstance::Start("refused", HandOverMessage::Activate());
    EXPECT_EQ(guarded->role(), Role::Unguarded);
    EXPECT_NE(guarded->problem().find("open to other users"), wxString::npos) << guarded->problem();
    EXPECT_EQ(SingleInstance::CheckOnly("refused")->role(), Role::Unguarded);
    EXPECT_TRUE(fs::is_empty(run / "velmor"));
  }
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
