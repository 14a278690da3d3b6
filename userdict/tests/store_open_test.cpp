/*
 * Checks how the user dictionary's store opens, refuses to open, reopens and is emptied. Tests on
 * the StoreTest fixture start with an opened store and look at the file through a second
 * connection, raw(); the others build their own stores, since they need a failed open, another key
 * or a particular disk. Log output is captured wherever a refusal is expected, so that its exact
 * message can be compared. The key comes from the environment or a settings file, and tests that
 * depend on it change that setting before they open a store.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "userdict/DatabaseKey.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

using Names = std::vector<std::string>;

TEST_F(StoreTest, FreshFileHasTheWholeSchema) {
  EXPECT_TRUE(m_store.isDbInitialized());
  EXPECT_TRUE(std::filesystem::exists(m_path));
  // Row order in sqlite_master follows creation, so the expected lists fix the order of creation
  // as well as the names. The LIKE filter leaves out the tables and indexes SQLite makes for
  // itself.
  EXPECT_EQ(raw().column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                         "ORDER BY rowid"),
            (Names{"words", "annotations", "word_representations", "bigrams", "trigrams", "metadata", "blacklist"}));
  EXPECT_EQ(raw().column("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                         "ORDER BY rowid"),
            (Names{"idx_words_shortcut", "idx_words_word", "idx_words_word_freq_last_used", "idx_words_consonants",
                   "idx_bigrams_word1_freq_last_used", "idx_bigrams_word1_word2", "idx_trigrams_word1_word2_word3",
                   "idx_trigrams_word1_freq_last_used", "idx_word_representations_word_id",
                   "idx_word_representations_script", "idx_annotations_word_id"}));
  EXPECT_EQ(raw().column("SELECT key || '=' || value FROM metadata"), Names{"schema_version=1"});
  EXPECT_EQ(raw().text("PRAGMA journal_mode"), "wal");  // kept in the file for every connection
  EXPECT_EQ(raw().column("SELECT name FROM pragma_table_info('words') ORDER BY cid"),
            (Names{"id", "word", "consonants", "shortcut", "frequency", "last_used", "emoji", "keep"}));
  // A new row takes the declared defaults; it is used now.
  const std::int64_t before = time(nullptr);
  // Only the two text columns are given, so frequency, emoji, keep and last_used must come from
  // the table's declaration.
  raw().exec("INSERT INTO words (word, consonants) VALUES ('x', 'x')");
  EXPECT_EQ(raw().text("SELECT frequency || ',' || emoji || ',' || keep || ',' || typeof(last_used) FROM words"),
            "1,0,0,integer");
  const std::int64_t lastUsed = raw().integer("SELECT last_used FROM words");
  // The accepted range runs from one second before the insert to one second after the check: with
  // both clocks reading 1000, stamps 999 to 1001 pass.
  EXPECT_TRUE(madeSince(lastUsed, before)) << lastUsed;
}

TEST_F(StoreTest, CompletionIndexesComeOnTopOfTheSchemaOnRequest) {
  const std::string count = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'";
  // The same 11 indexes that a fresh file has; the query below skips exactly that many to see what
  // was added. SQLite takes OFFSET only after a LIMIT, and -1 means no limit.
  EXPECT_EQ(raw().integer(count), 11);
  EXPECT_TRUE(m_store.ensureCompletionIndexes());
  EXPECT_TRUE(m_store.ensureCompletionIndexes());  // a second call finds them in place
  EXPECT_EQ(
      raw().column("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                   "ORDER BY rowid LIMIT -1 OFFSET 11"),
      (Names{"idx_words_completion", "idx_words_shortcut_completion", "idx_words_initial", "idx_words_initial_two"}));
}

TEST_F(StoreTest, ReopeningKeepsRowsAndRewritesTheVersion) {
  ASSERT_GT(m_store.addWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  // A version the store would not write itself, so that finding 1 afterwards proves the second
  // open wrote it. The fixture's store stays open meanwhile, so two stores share the file here.
  raw().exec("UPDATE metadata SET value = '7' WHERE key = 'schema_version'");
  QuorinUserDictionary again;
  ASSERT_TRUE(again.initialize(m_path));
  EXPECT_EQ(raw().text("SELECT value FROM metadata WHERE key = 'schema_version'"), "1");
  EXPECT_EQ(again.getWordCount(100), 1);
}

TEST(StoreOpen, RefusalsAndMessages) {
  QuorinUserDictionary store;
  EXPECT_FALSE(store.isDbInitialized());
  // Without a connection the path getter returns this message in place of a path.
  EXPECT_EQ(store.getDBPath(), "getDBPath :  db is NULL");
  {
    velmor::testing::CapturedLog err;
    EXPECT_FALSE(store.initialize(""));
    EXPECT_EQ(err.Problems(), "SQLite: Filename required \n");
  }
  {
    velmor::testing::CapturedLog err;
    // SQLite creates a missing file but not missing folders, so this open fails in SQLite itself,
    // while the empty name above gets a message of its own.
    EXPECT_FALSE(store.initialize((TestRoot() / "missing" / "folder" / "kivrauser.data").string()));
    EXPECT_EQ(err.Problems(), "SQLite: Can't open database: unable to open database file\n");
  }
  EXPECT_FALSE(store.isDbInitialized());
  const std::string path = TestFile("kivrauser.data");
  ASSERT_TRUE(store.initialize(path));  // a later initialize may try again
  // Compared in canonical form, so a symbolic link on the way to the test folder makes no
  // difference. The file must exist for canonical to resolve it, hence after the open.
  EXPECT_EQ(store.getDBPath(), std::filesystem::canonical(path).string());
  {
    velmor::testing::CapturedLog err;
    // An open store refuses a second path and keeps its first connection; the checks below show
    // the old path still in place and no new file made.
    EXPECT_FALSE(store.initialize(TestFile("other.data")));
    EXPECT_EQ(err.Problems(), "SQLite: already initialized \n");
  }
  EXPECT_EQ(store.getDBPath(), std::filesystem::canonical(path).string());
  EXPECT_FALSE(std::filesystem::exists(TestRoot() / "other.data"));
}

// On a full disk a store that cannot be made or read is not ready: a new
// file whose tables cannot be created (it could take no word, and each word
// would count as refused), or a file made before whose shared-memory index
// cannot be made. Once there is space it opens and takes words.
TEST(StoreOpenOnAFullDisk, IsNotReadyUntilThereIsSpace) {
  // The checks run only when a small disk is at hand. Otherwise control falls to the call at the
  // end, which takes care of running the test on one; the return inside keeps that call from being
  // reached again.
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const struct {
      const char* name;
      std::string path;
    } cases[] = {{"a new file", (*folder / "new.data").string()},
                 {"a file made before", (*folder / "kivrauser.data").string()}};
    {
      // The older file has to be written while there is space, and its store goes out of scope
      // before the disk is filled. The new file's path is left untouched until then.
      QuorinUserDictionary store;
      ASSERT_TRUE(store.initialize(cases[1].path));
      ASSERT_GT(store.addSingleWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
    }
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      QuorinUserDictionary store;
      velmor::testing::CapturedLog err;
      EXPECT_FALSE(store.initialize(c.path));
      EXPECT_FALSE(store.isDbInitialized());
      EXPECT_TRUE(store.openFailedForSpace());
      // Only the start of the message is compared, since the two cases fail at different points
      // and SQLite's reason may differ.
      EXPECT_NE(err.Problems().find("SQLite: Can't open database: "), std::string::npos) << err.Problems();
    }
    // Gives the space back; both paths must then open with fresh store objects, including the one
    // whose creation failed before.
    std::filesystem::remove(*folder / "filler");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      QuorinUserDictionary store;
      ASSERT_TRUE(store.initialize(c.path));
      EXPECT_FALSE(store.openFailedForSpace());
      EXPECT_GT(store.addSingleWord(L"அப்பா", std::nullopt, 1, 0, std::nullopt, 0), 0);
    }
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(1024);
}

// A wrong key shows up as the same error as a file that is no database, because the pages cannot
// be read as SQLite pages under it. The refusal must leave the file byte for byte as it was.
TEST(StoreOpen, FileUnderAnotherKeyIsRefused) {
  const std::string path = TestFile("kivrauser.data");
  {
    QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(path));
    ASSERT_GT(store.addWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  }
  // Read after the first store has gone out of scope, so nothing is still writing to the file when
  // the bytes are taken for comparison.
  const std::string before = ReadFile(path);
  setenv("VELMOR_USERDICT_KEY", "x'00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff'", 1);
  QuorinUserDictionary store;
  velmor::testing::CapturedLog err;
  EXPECT_FALSE(store.initialize(path));
  EXPECT_EQ(err.Problems(), "SQLite: Can't open database: file is not a database\n");
  EXPECT_FALSE(store.openFailedForSpace());
  EXPECT_FALSE(store.isDbInitialized());
  EXPECT_EQ(store.getDBPath(), "getDBPath :  db is NULL");
  EXPECT_EQ(ReadFile(path), before);
  // Operations on the store fail through their own paths.
  EXPECT_THROW(store.getWordCount(100), std::runtime_error);
  // Each operation has its own way to report the missing connection: counting throws, adding
  // returns kAddNotStored and deleting returns false.
  EXPECT_EQ(store.addWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), kAddNotStored);
  EXPECT_FALSE(store.deleteAllData());
}

TEST(StoreOpen, FileThatIsNoDatabaseIsRefused) {
  const auto path = TestRoot() / "kivrauser.data";
  WriteFile(path, std::string(4096, 'x'));
  QuorinUserDictionary store;
  velmor::testing::CapturedLog err;
  EXPECT_FALSE(store.initialize(path.string()));
  EXPECT_EQ(err.Problems(), "SQLite: Can't open database: file is not a database\n");
  // Tells this refusal apart from one for lack of space, which may succeed later without any
  // change to the file.
  EXPECT_FALSE(store.openFailedForSpace());
  EXPECT_EQ(ReadFile(path), std::string(4096, 'x'));
}

TEST(StoreOpen, BuiltInKeyIsUsedWithoutTheSetting) {
  // The variable would take the place of the built-in key, so it must be gone before the key is
  // asked for.
  unsetenv("VELMOR_USERDICT_KEY");
  EXPECT_EQ(databaseKey().size(), 18u);
  const std::string path = TestFile("kivrauser.data");
  {
    QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(path));
    ASSERT_GT(store.addWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  }
  // Encrypted: the file holds neither the SQLite header nor the word.
  const std::string bytes = ReadFile(path);
  // An unencrypted SQLite file begins with this text, so its absence, together with that of the
  // word's UTF-8 bytes, shows that the content is encrypted.
  EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
  EXPECT_EQ(bytes.find(text::wstring_to_string(L"அம்மா")), std::string::npos);
  {
    QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(path));
    EXPECT_EQ(store.getWordCount(100), 1);
  }
  // The settings file replaces the built-in key too.
  WriteFile(TestRoot() / "home/.config/velmor/settings/USERDICT_KEY", "another key\n");
  // The file was written under the built-in key, so being refused now shows that the key from the
  // settings file was used.
  QuorinUserDictionary store;
  velmor::testing::CapturedLog err;
  EXPECT_FALSE(store.initialize(path));
}

TEST_F(StoreTest, DeleteAllDataEmptiesEveryTable) {
  ASSERT_GT(m_store.addWord(L"அம்மா அப்பா தாத்தா", std::nullopt, 0, 0, std::nullopt, 0), 0);
  m_store.addAnnotation(L"அம்மா", L"mother");
  ASSERT_EQ(m_store.addToBlacklist(L"இ*"), kBlacklistStored);
  // Put in through the raw connection so that this table also has a row to lose; word_id 1 refers
  // to the first word stored.
  raw().exec("INSERT INTO word_representations (word_id, script, representation) VALUES (1, 1, 'x')");
  EXPECT_TRUE(m_store.deleteAllData());
  for (const char* table :
       {"words", "annotations", "word_representations", "bigrams", "trigrams", "metadata", "blacklist"}) {
    // Counted through the second connection, which sees only committed changes, so a deletion left
    // in an open transaction would not pass.
    EXPECT_EQ(raw().integer(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
  // The store goes on working; the version comes back with the next open.
  EXPECT_GT(m_store.addWord(L"அம்மா", std::nullopt, 0, 0, std::nullopt, 0), 0);
  QuorinUserDictionary again;
  ASSERT_TRUE(again.initialize(m_path));
  EXPECT_EQ(raw().text("SELECT value FROM metadata WHERE key = 'schema_version'"), "1");
}

// A store that was never initialized fails at the start of the transaction, and reports it by
// message and return value rather than by throwing.
TEST(StoreOpen, DeleteAllDataWithoutConnectionReports) {
  QuorinUserDictionary store;
  velmor::testing::CapturedLog err;
  EXPECT_FALSE(store.deleteAllData());
  EXPECT_EQ(err.Problems(), "Failed to begin transaction: no database connection\n");
}

TEST_F(StoreTest, RowCallbackCollectsFirstColumn) {
  raw().exec("INSERT INTO blacklist (word) VALUES ('அ'), ('b')");
  std::vector<std::u16string> list;
  char* message = nullptr;
  // The callback receives the list as an untyped pointer, so it must be a vector of UTF-16
  // strings. The second statement yields a NULL row, which must add nothing: two entries are
  // expected from three rows. In byte order "b" comes before the Tamil letter.
  ASSERT_EQ(sqlite3_exec(raw().get(), "SELECT word FROM blacklist ORDER BY word; SELECT NULL;",
                         &QuorinUserDictionary::callback, &list, &message),
            SQLITE_OK);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"b", u"அ"}));
}

TEST(DatabasePath, SharedContainerFileAndMissingFolder) {
  EXPECT_EQ(userDictionaryPathIn("/data/Library/Application Support"),
            "/data/Library/Application Support/kivrauser.data");
  // A folder that already ends in a slash does not get a second one. An empty folder gives an
  // empty path and a logged error instead of a file name relative to the current folder.
  EXPECT_EQ(userDictionaryPathIn("/data/"), "/data/kivrauser.data");
  velmor::testing::CapturedLog captured;
  EXPECT_EQ(userDictionaryPathIn(""), "");
  EXPECT_EQ(captured.Text(log::Level::Error), "User dictionary: the app group's shared folder is not available\n");
}

}  // namespace
}  // namespace velmor::userdict::testing
