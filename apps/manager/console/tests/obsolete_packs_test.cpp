// Deleting downloaded packs the service no longer offers, or that this
// suite version ships itself, and pack files the record does not list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "apps/manager/console/ObsoletePacks.h"
#include "testing/test_support.h"

namespace velmor::console {

namespace {

namespace fs = std::filesystem;
using velmor::testing::WriteFile;

// Drives RemoveObsoletePacks against a real download folder and checks three things together: the
// ids it returns, the files left on disk and the entries left in the manager's record. Each test
// first puts packs in place through the fixture's manager, or writes files behind its back, then
// passes a hand-built list of offered packs, so no answer from the service is needed. The
// manager's own version, 12.1.10, is what the offered packs' versions are measured against.
class ObsoletePacks : public ::testing::Test {
 protected:
  fs::path Folder() const { return std::string(m_manager.GetDownloadDirectory().utf8_str()); }

  // A downloaded pack: its file in the folder and its record entry.
  fs::path Download(const std::string& id) {
    const fs::path file = Folder() / (id + ".fpk2");
    WriteFile(file, "pack " + id);
    // The file is written first, so the entry names a pack that exists; the tests that need a
    // mismatch create it afterwards.
    m_manager.MarkPackAsDownloaded(wxString::FromUTF8(id), wxString::FromUTF8(file.string()));
    return file;
  }

  static fonts::AddOnFontPackInfo Listed(const std::string& id, const std::string& bundledFrom) {
    fonts::AddOnFontPackInfo pack;
    pack.pack_id = wxString::FromUTF8(id);
    pack.version_bundled_from = wxString::FromUTF8(bundledFrom);
    return pack;
  }

  // Sorted because directory iteration has no defined order.
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fonts::AddOnFontPackManager m_manager{"u1", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr};
};

TEST_F(ObsoletePacks, ShippedFromThisVersionOrNoLongerListed) {
  struct Case {
    std::string id;
    const char* bundledFrom;  // null: not listed by the service
    bool deleted;
  };
  const std::vector<Case> cases = {
      {"same", "12.1.10", true},      {"older", "12.1.9", true}, {"short", "12.0", true}, {"later", "12.2", false},
      {"deeper", "12.1.10.1", false}, {"next", "13", false},     {"plain", "", false},    {"dropped", nullptr, true},
  };
  std::vector<fonts::AddOnFontPackInfo> offered;
  for (const Case& c : cases) {
    Download(c.id);
    // Only "dropped" is left out of the offer; "plain" is offered with an empty version, which is
    // a different case.
    if (c.bundledFrom) offered.push_back(Listed(c.id, c.bundledFrom));
  }

  const std::vector<wxString> removed = RemoveObsoletePacks(m_manager, offered);

  std::vector<wxString> expectedRemoved, expectedKept;
  for (const Case& c : cases) {
    (c.deleted ? expectedRemoved : expectedKept).push_back(wxString::FromUTF8(c.id));
    EXPECT_EQ(fs::exists(Folder() / (c.id + ".fpk2")), !c.deleted) << c.id;
  }
  // Compared unsorted: the ids must come back in the order they were recorded.
  EXPECT_EQ(removed, expectedRemoved);
  EXPECT_EQ(m_manager.GetDownloadedPackIds(), expectedKept);
  // A second manager loads the record from disk, which shows that the removals were saved and not
  // just made in memory.
  fonts::AddOnFontPackManager reloaded("u1", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr);
  EXPECT_EQ(reloaded.GetDownloadedPackIds(), expectedKept);
}

TEST_F(ObsoletePacks, AnEntryGoesOnlyWithItsFile) {
  fs::remove(Download("gone-already"));
  // A record edited to name a file elsewhere: that file is not the console's.
  const fs::path elsewhere = velmor::testing::MakeTempDir("documents") / "letter.fpk2";
  WriteFile(elsewhere, "the user's");
  m_manager.MarkPackAsDownloaded("elsewhere", wxString::FromUTF8(elsewhere.string()));

  // With nothing offered both entries are obsolete, yet neither is reported or dropped, as no file
  // was deleted for them.
  EXPECT_TRUE(RemoveObsoletePacks(m_manager, {}).empty());
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_EQ(m_manager.GetDownloadedPackIds(), (std::vector<wxString>{"gone-already", "elsewhere"}));
}

TEST_F(ObsoletePacks, UnrecordedPackFilesAreDeleted) {
  Download("kept");
  WriteFile(Folder() / "lost.fpk2", "a pack whose entry was lost");
  WriteFile(Folder() / "OLD.FPK", "an old pack");
  WriteFile(Folder() / "partial.fpk2.part", "a download being written");
  WriteFile(Folder() / "notes.txt", "not a pack");

  std::vector<wxString> removed = RemoveObsoletePacks(m_manager, {Listed("kept", "")});
  // "OLD" precedes "lost" because capitals sort first.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<wxString>{"OLD", "lost"}));
  EXPECT_EQ(FolderFiles(),
            (std::vector<std::string>{"downloaded_packs.json", "kept.fpk2", "notes.txt", "partial.fpk2.part"}));
}

TEST_F(ObsoletePacks, AnUnreadableRecordDeletesNothingItDoesNotList) {
  Download("kept");
  WriteFile(Folder() / "other.fpk2", "x");
  WriteFile(Folder() / "downloaded_packs.json", "{\"downloaded_packs\": [ cut short");
  // Built after the record is cut short, so that it loads the damaged text. The empty offer would
  // otherwise condemn both packs, one as dropped and one as unrecorded.
  fonts::AddOnFontPackManager damaged("u1", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr);
  EXPECT_TRUE(RemoveObsoletePacks(damaged, {}).empty());
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"downloaded_packs.json", "kept.fpk2", "other.fpk2"}));
}

}  // namespace

}  // namespace velmor::console
