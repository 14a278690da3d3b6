// Downloading add-on packs on worker threads, and the record of what was
// downloaded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "apps/manager/fonts/tests/event_pump.h"
#include "platform/app_group_container.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/Clock.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"

namespace velmor::fonts {

namespace {

namespace fs = std::filesystem;
using velmor::testing::HttpStandin;
using velmor::testing::ReadFile;
using velmor::testing::Reply;
using velmor::testing::StandinRequest;
using velmor::testing::StandinResponse;

// Exercises the add-on pack manager against a local server: transfers on worker threads, the
// events they send, the files they leave and the JSON record of them. Workers report through wx
// events, which the fixture's handlers append to m_seen while a test pumps the event loop, so a
// test starts a download, waits for a number of completions and then inspects events, folder and
// record. The server's behaviour is steered by atomics that a test sets before it starts a
// download. Managers made later in a test read the same folder, which is how persistence is
// checked.
const std::string kPackBytes = std::string("\0\x01pack", 6) + std::string(70000, '\xAB');

struct Seen {
  std::string type;  // "progress" or "complete"
  std::string packId;
  // For "progress" this is the event's extra long, a byte count; for "complete" it is the event's
  // int, 1 on success and 0 on failure.
  long value;
};

class PackDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record stores the date as text without a zone, so the zone is pinned to UTC for the
    // expected strings to hold on every machine; tzset makes the C library take the new value.
    setenv("TZ", "UTC0", 1);
    tzset();
    // The callback captures the fixture, so TearDown has to take it out again before the fixture
    // goes. m_now is atomic because downloads may read the time from their own threads.
    velmor::support::SetClockForTesting([this] { return m_now.load(); });
    support::ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
    // m_seen has no lock: this relies on the handlers running on the test's own thread while it
    // pumps events.
    m_target.Bind(wxEVT_DOWNLOAD_PROGRESS, [this](wxCommandEvent& e) {
      m_seen.push_back({"progress", std::string(e.GetString().utf8_str()), e.GetExtraLong()});
    });
    m_target.Bind(wxEVT_DOWNLOAD_COMPLETE, [this](wxCommandEvent& e) {
      m_seen.push_back({"complete", std::string(e.GetString().utf8_str()), e.GetInt()});
    });
    m_manager = std::make_unique<AddOnFontPackManager>("u1", wxString::FromUTF8(m_server.BaseUrl()), "12.1.10", "Linux",
                                                       &m_target);
  }
  void TearDown() override {
    // The manager goes first because its destruction waits for running downloads, and a download
    // that ends still reports an activity. Shutting the batcher down earlier would take it away
    // from under them.
    m_manager.reset();
    support::ActivityBatcher::Shutdown();
    velmor::support::SetClockForTesting({});
  }

  // Only the id and the address are filled in. With the default path any id gets the same good
  // bytes, so a failure then comes from the id and not from the server.
  AddOnFontPackInfo Pack(const std::string& id, const std::string& path = "/packs/good") const {
    AddOnFontPackInfo pack;
    pack.pack_id = wxString::FromUTF8(id);
    pack.download_url = wxString::FromUTF8(m_server.BaseUrl() + path);
    return pack;
  }
  std::size_t Completions() const {
    std::size_t n = 0;
    for (const auto& s : m_seen) n += s.type == "complete";
    return n;
  }
  // Counts completions since m_seen was last cleared. A test that waits a second time must clear
  // it first, or the old completions satisfy the wait at once.
  bool WaitForCompletions(std::size_t n) {
    return fonts::testing::PumpUntil([&] { return Completions() >= n; });
  }
  fs::path Folder() const { return std::string(m_manager->GetDownloadDirectory().utf8_str()); }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Record() const { return ReadFile(Folder() / "downloaded_packs.json"); }

  std::atomic<std::time_t> m_now{1738332309};  // 2025-01-31 14:05:09 UTC
  std::atomic<int> m_delayMs{0};
  std::atomic<bool> m_silent{false};
  // While set, each request is held this long inside the server, which
  // counts the requests it holds at the same time.
  std::atomic<int> m_holdMs{0};
  std::atomic<int> m_held{0};
  std::atomic<int> m_mostHeld{0};
  HttpStandin m_server{[this](const StandinRequest& request) -> StandinResponse {
    if (m_holdMs > 0) {
      const int held = ++m_held;
      // Raises m_mostHeld to `held` without a lock. If another request changed it in between, the
      // exchange fails and loads the newer value into `most`, and the condition is tested again.
      // With held 2 and most 1 it stores 2; if another thread has already stored 2, the loop ends
      // without writing.
      for (int most = m_mostHeld; held > most && !m_mostHeld.compare_exchange_weak(most, held);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(m_holdMs));
      --m_held;
    }
    // An unknown path keeps this 404; the two known ones replace it. Delay and silence are applied
    // last, so they hold for each path.
    StandinResponse r = Reply(404, "no");
    if (request.path == "/packs/good") r = Reply(200, kPackBytes, "application/octet-stream");
    if (request.path == "/packs/json") r = Reply(200, R"({"error": "pack withdrawn"})");
    r.delayMs = m_delayMs;
    r.silent = m_silent;
    return r;
  }};
  // Declared before m_manager, and so destroyed after it: the manager holds a plain pointer to
  // this target.
  wxEvtHandler m_target;
  std::vector<Seen> m_seen;
  std::unique_ptr<AddOnFontPackManager> m_manager;
};

TEST_F(PackDownloads, ThePacksBytesArrive) {
  // The middle folder name is taken from the result itself, so this checks the root, the depth and
  // the last component, not what the application's folder is called.
  EXPECT_EQ(Folder(), fs::path(getenv("XDG_DATA_HOME")) / Folder().parent_path().filename() / "fontpacks");
  m_manager->DownloadFontPackAsync(Pack("kivra-extra"));
  ASSERT_TRUE(WaitForCompletions(1));
  // Exactly one progress event, carrying the full 70006 bytes, and then the completion.
  ASSERT_EQ(m_seen.size(), 2u);
  EXPECT_EQ(m_seen[0].type, "progress");
  EXPECT_EQ(m_seen[0].packId, "kivra-extra");
  EXPECT_EQ(m_seen[0].value, static_cast<long>(kPackBytes.size()));
  EXPECT_EQ(m_seen[1].type, "complete");
  EXPECT_EQ(m_seen[1].value, 1);
  EXPECT_EQ(ReadFile(Folder() / "kivra-extra.fpk2"), kPackBytes);
  // The exact listing also shows that no temporary file is left beside the pack and its record.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"downloaded_packs.json", "kivra-extra.fpk2"}));
  EXPECT_TRUE(m_manager->IsPackAlreadyDownloaded("kivra-extra"));
  EXPECT_EQ(m_manager->GetDownloadedPackPath("kivra-extra"), (Folder() / "kivra-extra.fpk2").string());
  // The record is compared as whole text, which pins the key order, the two-space indentation and
  // the absence of a final newline.
  EXPECT_EQ(Record(),
            "{\n  \"downloaded_packs\": [\n    {\n      \"download_date\": \"2025-01-31T14:05:09\",\n"
            "      \"file_path\": \"" +
                (Folder() / "kivra-extra.fpk2").string() + "\",\n      \"pack_id\": \"kivra-extra\"\n    }\n  ]\n}");
  const auto pending = support::ActivityBatcher::GetInstance()->LoadPendingActivities();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].activityType, "font_pack_downloaded");
  EXPECT_EQ(pending[0].activityDetail, "kivra-extra");
  EXPECT_EQ(pending[0].userId, "u1");
  EXPECT_EQ(pending[0].platform, "Linux");
}

TEST_F(PackDownloads, FailuresWriteNothing) {
  // The first seven have ids that must be refused although their address would deliver a good
  // pack. The last three have acceptable ids and fail later: a JSON answer instead of a file, a
  // 404, and an address with a raw space.
  const std::vector<AddOnFontPackInfo> packs = {
      Pack("../evil"),
      Pack("a/b"),
      Pack(".."),
      Pack(""),
      Pack("x..y"),
      Pack("sp ace"),
      Pack("ta\xe0\xae\xae"),
      Pack("json-answer", "/packs/json"),
      Pack("missing", "/packs/none"),
      Pack("bad-url", "/packs/with space"),
  };
  m_manager->DownloadAllAvailablePacksAsync(packs);
  // Refused packs are announced too: each of the ten sends a completion with 0, so a caller
  // counting completions never hangs.
  ASSERT_TRUE(WaitForCompletions(packs.size()));
  for (const auto& s : m_seen) {
    EXPECT_EQ(s.type, "complete") << s.packId;
    EXPECT_EQ(s.value, 0) << s.packId;
  }
  EXPECT_TRUE(FolderEntries().empty());
  // "../evil" joined to the folder would land here, one level above it.
  EXPECT_FALSE(fs::exists(Folder().parent_path() / "evil.fpk2"));
  EXPECT_TRUE(m_manager->GetDownloadedPackIds().empty());
  // The refused ids all point at /packs/good, so a request for that path would mean an id was
  // checked only after the transfer.
  for (const auto& request : m_server.Requests()) EXPECT_NE(request.path, "/packs/good") << "a refused id was fetched";
  EXPECT_EQ(support::ActivityBatcher::GetInstance()->GetPendingCount(), 0u);
}

TEST_F(PackDownloads, AlreadyDownloadedCompletesAtOnce) {
  m_manager->DownloadFontPackAsync(Pack("p1"));
  ASSERT_TRUE(WaitForCompletions(1));
  // The baseline for the rest of the test: the second download must leave it unchanged, and the
  // third must add exactly one.
  const std::size_t requests = m_server.Requests().size();
  m_seen.clear();
  m_manager->DownloadFontPackAsync(Pack("p1"));
  ASSERT_TRUE(WaitForCompletions(1));
  ASSERT_EQ(m_seen.size(), 1u);  // no progress event
  EXPECT_EQ(m_seen[0].type, "complete");
  EXPECT_EQ(m_seen[0].value, 1);
  EXPECT_EQ(m_server.Requests().size(), requests);

  // A recorded file that was deleted is fetched again.
  fs::remove(Folder() / "p1.fpk2");
  // The record alone is not enough: a pack counts as downloaded only while its file exists.
  EXPECT_FALSE(m_manager->IsPackAlreadyDownloaded("p1"));
  m_seen.clear();
  m_manager->DownloadFontPackAsync(Pack("p1"));
  ASSERT_TRUE(WaitForCompletions(1));
  EXPECT_EQ(m_server.Requests().size(), requests + 1);
  // Fetching again replaces the entry for p1 and does not add a second one.
  EXPECT_EQ(m_manager->GetDownloadedPackIds(), (std::vector<wxString>{"p1"}));
}

TEST_F(PackDownloads, ARepeatedIdDownloadsOnce) {
  // The delay keeps the first "twice" under way while the second is asked for, so the two overlap.
  m_delayMs = 300;
  m_manager->DownloadAllAvailablePacksAsync({Pack("twice"), Pack("twice"), Pack("other")});
  ASSERT_TRUE(WaitForCompletions(3));
  std::map<std::string, int> completions;
  for (const auto& s : m_seen)
    if (s.type == "complete" && s.value == 1) ++completions[s.packId];
  // Both requests for "twice" are answered with a success of their own, yet the server saw two
  // transfers in all: one for "twice" and one for "other".
  EXPECT_EQ(completions, (std::map<std::string, int>{{"other", 1}, {"twice", 2}}));
  EXPECT_EQ(m_server.Requests().size(), 2u);
}

TEST_F(PackDownloads, ManyOfferedPacksTransferAtMostTwoAtOnce) {
  // Holding each request for 150 ms makes transfers overlap inside the server, so that more than
  // two at once would show in m_mostHeld.
  m_holdMs = 150;
  std::vector<AddOnFontPackInfo> packs;
  for (int i = 0; i < 6; ++i) packs.push_back(Pack("pack" + std::to_string(i)));
  m_manager->DownloadAllAvailablePacksAsync(packs);
  ASSERT_TRUE(WaitForCompletions(6));
  for (const auto& s : m_seen) {
    if (s.type == "complete") {
      EXPECT_EQ(s.value, 1) << s.packId;
    }
  }
  EXPECT_EQ(m_manager->GetDownloadedPackIds().size(), 6u);
  // Guards the check below: had the hold never been entered, the maximum would be 0 and the upper
  // limit would pass without proving anything.
  EXPECT_GE(m_mostHeld.load(), 1);
  EXPECT_LE(m_mostHeld.load(), 2);
}

TEST_F(PackDownloads, APlainHttpPackOfAnHttpsServiceIsRefused) {
  // The fixture's service is plain http (a local stand-in): its http packs
  // come. A service configured as https never has a pack sent in the clear,
  // whatever the case of the scheme.
  AddOnFontPackManager secure("u1", "https://127.0.0.1:9", "12.1.10", "Linux", nullptr);
  for (const std::string scheme : {"http://", "HTTP://", "Http://"}) {
    AddOnFontPackInfo pack = Pack("clear");
    pack.download_url = wxString::FromUTF8(scheme + m_server.BaseUrl().substr(7) + "/packs/good");
    EXPECT_FALSE(secure.DownloadFontPackSync(pack)) << scheme;
  }
  // The refusal comes before any connection. The last line of the test then fetches the same pack
  // through the plain http manager, which shows that the address itself works.
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_FALSE(secure.IsPackAlreadyDownloaded("clear"));
  EXPECT_TRUE(m_manager->DownloadFontPackSync(Pack("clear")));
}

TEST_F(PackDownloads, ASwitchedTargetGetsNoMoreEvents) {
  // Leaves time to switch the target before the download completes; the target is looked up when
  // an event is sent, not when the download starts.
  m_delayMs = 300;
  m_manager->DownloadFontPackAsync(Pack("late"));
  wxEvtHandler later;
  int laterEvents = 0;
  later.Bind(wxEVT_DOWNLOAD_COMPLETE, [&](wxCommandEvent&) { ++laterEvents; });
  m_manager->SetEventTarget(&later);
  ASSERT_TRUE(fonts::testing::PumpUntil([&] { return laterEvents == 1; }));
  EXPECT_TRUE(m_seen.empty());
}

TEST_F(PackDownloads, DestroyingTheManagerWaitsForItsDownloads) {
  m_delayMs = 300;
  m_manager->DownloadFontPackAsync(Pack("slow"));
  // Taken before the reset, because Folder() asks the manager.
  const fs::path folder = Folder();
  m_manager.reset();  // waits: the download ends and is recorded, but not announced
  EXPECT_EQ(ReadFile(folder / "slow.fpk2"), kPackBytes);
  // The condition is never true, so this pumps for the whole given time and lets a stray event
  // arrive before the absence of events is checked.
  fonts::testing::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(Completions(), 0u);
  // A second manager finds the pack by reading the record from disk. Its address is never
  // contacted.
  AddOnFontPackManager again("u1", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr);
  EXPECT_TRUE(again.IsPackAlreadyDownloaded("slow"));
}

TEST_F(PackDownloads, StoppedDownloadsEndWithoutWaitingForTheServer) {
  m_silent = true;  // the server never answers: only a stop ends these downloads
  m_manager->DownloadAllAvailablePacksAsync({Pack("never"), Pack("nor-this")});
  const fs::path folder = Folder();
  m_manager->StopDownloads();
  // With a server that never answers, this returns promptly only because StopDownloads came first;
  // destroying the manager otherwise waits for its downloads to end.
  m_manager.reset();
  fonts::testing::PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(m_seen.empty());
  // Stopped downloads leave neither a partial file nor a record.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);
}

TEST_F(PackDownloads, MarkingAndRemovingKeepTheRecordInOrder) {
  m_manager->MarkPackAsDownloaded("a", "/x/a.fpk2");
  m_manager->MarkPackAsDownloaded("b", "/x/b.fpk2");
  m_now += 60;
  m_manager->MarkPackAsDownloaded("a", "/x/a2.fpk2");
  // Marking a known id again removes its old entry and appends a new one, so "a" moves behind "b"
  // and takes the new path and time, 60 seconds after the first.
  EXPECT_EQ(m_manager->GetDownloadedPackIds(), (std::vector<wxString>{"b", "a"}));
  EXPECT_EQ(m_manager->GetDownloadedPackPath("a"), "/x/a2.fpk2");
  EXPECT_NE(Record().find("2025-01-31T14:06:09"), std::string::npos);

  m_manager->RemovePackFromRecord("b");
  EXPECT_EQ(m_manager->GetDownloadedPackIds(), (std::vector<wxString>{"a"}));
  fs::remove(Folder() / "downloaded_packs.json");
  // Removing an unknown id still writes the record out, from the entries in memory: the file
  // deleted just above comes back with "a" in it.
  m_manager->RemovePackFromRecord("never-recorded");  // still written
  EXPECT_NE(Record().find("\"pack_id\": \"a\""), std::string::npos);
}

TEST_F(PackDownloads, AnObsoletePackIsDeletedAndForgotten) {
  m_manager->DownloadAllAvailablePacksAsync({Pack("keep"), Pack("gone")});
  ASSERT_TRUE(WaitForCompletions(2));
  // What the console does for a pack the service no longer lists.
  const wxString path = m_manager->GetDownloadedPackPath("gone");
  ASSERT_TRUE(fs::remove(std::string(path.utf8_str())));
  m_manager->RemovePackFromRecord("gone");
  EXPECT_EQ(m_manager->GetDownloadedPackIds(), (std::vector<wxString>{"keep"}));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"downloaded_packs.json", "keep.fpk2"}));
  // Reading the record afresh shows that the removal reached the disk and not just the first
  // manager's memory.
  AddOnFontPackManager reloaded("u1", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr);
  EXPECT_EQ(reloaded.GetDownloadedPackIds(), (std::vector<wxString>{"keep"}));
}

TEST_F(PackDownloads, DamagedRecords) {
  const fs::path record = Folder() / "downloaded_packs.json";
  // "real" needs an existing file, since being recorded is not enough to count as downloaded.
  velmor::testing::WriteFile(Folder() / "real.fpk2", "x");
  const std::string real = (Folder() / "real.fpk2").string();
  // Text that is not JSON or has the wrong shape gives an empty record. In a readable list only
  // the entries without a string id are dropped, and an id without a path is kept. Text after the
  // closing brace does not spoil the record before it.
  const std::pair<std::string, std::vector<wxString>> cases[] = {
      {"not json at all", {}},
      {"[1, 2]", {}},
      {R"({"downloaded_packs": 5})", {}},
      {R"({"other": []})", {}},
      {R"({"downloaded_packs": [7, {"pack_id": 3, "file_path": "/x"}, {"file_path": "/y"}, {"pack_id": "ok"}]})",
       {"ok"}},
      {R"({"downloaded_packs": [{"pack_id": "real", "file_path": ")" + real + R"("}]} trailing text)", {"real"}},
  };
  for (const auto& [text, ids] : cases) {
    SCOPED_TRACE(text);
    velmor::testing::WriteFile(record, text);
    // Made anew for each case, after the text is written, so that it starts from the damaged file.
    AddOnFontPackManager manager("u1", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr);
    EXPECT_EQ(manager.GetDownloadedPackIds(), ids);
    EXPECT_EQ(manager.IsPackAlreadyDownloaded("real"), ids == std::vector<wxString>{"real"});
    EXPECT_EQ(manager.GetDownloadedPackPath("ok"), "");
    // The next change must turn the damaged file into a valid record again: the parse below throws
    // on anything that is not JSON, and the new entry has to be the last.
    manager.MarkPackAsDownloaded("new", "/x/new.fpk2");
    const auto saved = nlohmann::json::parse(ReadFile(record));
    ASSERT_TRUE(saved["downloaded_packs"].is_array());
    EXPECT_EQ(saved["downloaded_packs"].back()["pack_id"], "new");
  }
}

}  // namespace

}  // namespace velmor::fonts
