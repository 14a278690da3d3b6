/*
 * Tests text import at the model level, without a window: a text goes through RunTextImport for
 * one of the three importer pages, and the count that comes back is turned into the message and
 * caption shown to the user. The page tests work on the fixture's m_store and finish by counting
 * files in the private runtime folder, because the text passes through a temporary file there. The
 * last two tests take that temporary file by itself, then the import of the seed files through a
 * lookup supplied by the caller.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/wordbench/model/SeedFiles.h"
#include "apps/wordbench/model/TextImport.h"
#include "apps/wordbench/tests/store_test_support.h"
#include "platform/private_dir.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::wordbench::testing {
namespace {

using namespace velmor::wordbench;
using Status = TextImportResult::Status;

class TextImport : public StoreTest {
 protected:
  // Files the importer left in the private folder.
  static int LeftOverFiles() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(velmor::platform::PrivateRuntimeDir())) {
      // Searching backwards from position 0 can match only at the start of the name, so this is a
      // starts-with test; other files in the folder are not counted.
      if (entry.path().filename().string().rfind("prefix", 0) == 0) ++count;
    }
    return count;
  }
};

TEST_F(TextImport, ExtractWordsPage) {
  const auto page = ImporterPage::ExtractWords;
  // An empty text is a successful import of nothing, not a failure.
  TextImportResult result = RunTextImport(m_store, page, L"");
  EXPECT_EQ(result.status, Status::Imported);
  EXPECT_EQ(result.count, 0);
  EXPECT_EQ(TextImportMessage(page, result.count), L"NO supported words found. None were imported!");
  result = RunTextImport(m_store, page, W("அம்மா அம்மா அம்மா"));
  EXPECT_EQ(TextImportMessage(page, result.count), L"Only one word was imported!");
  // Five words, four counted: hello is not Tamil, and அம்மா counts again although the import above
  // already took it.
  result = RunTextImport(m_store, page, W("நான் உன்னை பார்த்தேன். hello அம்மா"));
  EXPECT_EQ(TextImportMessage(page, result.count), L"4 words were imported!");
  EXPECT_EQ(TextImportCaption(page), L"Import Words");
  EXPECT_EQ(LeftOverFiles(), 0);
}

TEST_F(TextImport, AddAnnotationsPageStoresTheNote) {
  const auto page = ImporterPage::AddAnnotations;
  // Two lines give one annotation, since the line starting with # is skipped. The stored details
  // read word#note|shortcut, with nothing after the bar because no shortcut was given.
  TextImportResult result = RunTextImport(m_store, page, W("அம்மா : அன்னைmother\n# a comment line\n"));
  EXPECT_EQ(result.status, Status::Imported);
  EXPECT_EQ(result.count, 1);
  EXPECT_EQ(U8(m_store.getWordDetails(W("அம்மா"))), "அம்மா#அன்னைmother|");
  EXPECT_EQ(TextImportMessage(page, 1), L"One annotation was imported!");
  EXPECT_EQ(TextImportMessage(page, 0), L"NO supported annotations found. None were imported!");
  EXPECT_EQ(TextImportMessage(page, 7), L"7 annotations were imported!");
  EXPECT_EQ(TextImportCaption(page), L"Import Annotations");
  EXPECT_EQ(LeftOverFiles(), 0);
}

TEST_F(TextImport, AddBlacklistPageCountsWhatTheStoreTook) {
  const auto page = ImporterPage::AddBlacklist;
  // Of the four lines, hello and the blank one add nothing. The trailing * is stored as part of
  // the entry.
  TextImportResult result = RunTextImport(m_store, page, W("சனியன்\nமுட்டாள்*\nhello\n\n"));
  EXPECT_EQ(result.count, 2);
  EXPECT_EQ(TextImportMessage(page, result.count), L"2 blacklist words were added!");
  EXPECT_EQ(m_store.getBlacklistedWords(), (std::vector<std::wstring>{W("சனியன்"), W("முட்டாள்*")}));
  EXPECT_EQ(TextImportMessage(page, 1), L"One blacklist word was added!");
  EXPECT_EQ(TextImportMessage(page, 0), L"NO supported words found. None were added!");
  EXPECT_EQ(TextImportCaption(page), L"Add Blacklist");

  // A full blacklist takes nothing more.
  ASSERT_TRUE(m_store.executeStatement(u"BEGIN IMMEDIATE;"));
  // The two entries above and these 998 make 1000, which fills the list. The transaction turns 998
  // commits into one.
  for (const std::wstring& word : TamilWords(998)) ASSERT_EQ(m_store.addToBlacklist(word), userdict::kBlacklistStored);
  ASSERT_TRUE(m_store.executeStatement(u"COMMIT;"));
  EXPECT_EQ(RunTextImport(m_store, page, W("பொறுக்கி\nமடையன்*\n")).count, 0);
  EXPECT_EQ(LeftOverFiles(), 0);
}

TEST_F(TextImport, TheTemporaryFileIsPrivateAndAlwaysRemoved) {
  std::filesystem::path path;
  ASSERT_TRUE(SaveTextToPrivateTempFile(W("அம்மா\n"), path));
  EXPECT_EQ(path.parent_path(), velmor::platform::PrivateRuntimeDir());
  EXPECT_EQ(ReadTestFile(path.string()), "அம்மா\n");  // UTF-8, no byte-order mark
  // The mask keeps just the permission bits, so equality means mode 0600: nothing for group or
  // others.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The caller of SaveTextToPrivateTempFile removes the file.
  std::filesystem::remove(path);

  // A store without a connection fails; the file goes all the same.
  userdict::QuorinUserDictionary closed;
  // Whether an import throws or returns is left open; the folder must be empty after either, so
  // the clean-up has to cover both ways out.
  for (int page = 0; page < 3; ++page) {
    try {
      RunTextImport(closed, static_cast<ImporterPage>(page), W("சனியன் : x"));
    } catch (const std::exception&) {
    }
    EXPECT_EQ(LeftOverFiles(), 0) << page;
  }
}

TEST_F(TextImport, SeedFilesFromTheResources) {
  const std::filesystem::path resources = velmor::testing::SourceDir() / "apps/wordbench/resources";
  // An empty path stands for "not found"; the partial import below uses the same sign to hide one
  // file.
  auto find = [&](const std::string& name) {
    const auto path = resources / name;
    return std::filesystem::exists(path) ? path.string() : std::string();
  };
  const SeedImportResult result = ImportSeedFiles(m_store, find);
  EXPECT_TRUE(result.complete);
  EXPECT_GT(result.shortcuts, 0);
  EXPECT_GT(result.annotations, 0);
  EXPECT_GT(result.blacklist, 0);
  EXPECT_EQ(SeedSummary({true, 6, 5, 4}), L"Imported 6 shortcuts, 5 annotations and 4 blacklist words");

  // A missing file stops the import there.
  velmor::testing::CapturedLog out(true);
  const SeedImportResult partial = ImportSeedFiles(
      m_store, [&](const std::string& name) { return name == "sys_annotations.txt" ? std::string() : find(name); });
  EXPECT_EQ(out.Problems().find("Failed to get resource file path for: sys_annotations.txt\n") != std::string::npos,
            true);
  EXPECT_FALSE(partial.complete);
  EXPECT_EQ(partial.annotations, 0);
  EXPECT_EQ(partial.blacklist, 0);
}

}  // namespace
}  // namespace velmor::wordbench::testing
