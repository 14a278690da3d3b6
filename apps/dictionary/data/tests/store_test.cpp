// Opening the dictionary store, look-up grouped by dictionary, view stamps,
// history, samples and counts.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata::testing {
namespace {

using std::chrono::system_clock;

// Runs a test body's store operations in a time zone far from UTC, then
// puts the zone back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) m_saved = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_saved.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", m_saved.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string m_saved;
};

std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no error)";
}

// Whether `stamp` was made between `since` (stamps keep whole seconds) and
// now: however long the store took, never hours off as a stamp read in the
// wrong time zone is.
bool madeSince(system_clock::time_point stamp, system_clock::time_point since) {
  return std::chrono::floor<std::chrono::seconds>(since) <= stamp && stamp <= system_clock::now();
}

class StoreTest : public DictionaryTest {
 protected:
  // "Water" in three dictionaries (two rows in "Zebra"), a Tamil word, and a
  // row of a dictionary without a `sources` row.
  void makeWaterDictionary() {
    makeDictionary({{1, "அகராதி"}, {2, "Zebra"}, {3, "apple"}}, {{"Water", "நீர்", 1},
                                                                 {"Water", "a clear liquid", 2},
                                                                 {"Water", "to pour water on", 2},
                                                                 {"water", "aqua", 3},
                                                                 {"தண்ணீர்", "water", 1},
                                                                 {"orphan", "no dictionary", 9}});
  }
};

TEST_F(StoreTest, OpensANewFileWithBothTablesTheFourIndexesAndTheSearchIndexes) {
  DictionaryManager& dictionary = store();
  EXPECT_TRUE(std::filesystem::exists(m_path));
  EXPECT_FALSE(dictionary.hasData());
  EXPECT_TRUE(dictionary.LookupWord(L"water", kAllDictionaries).empty());
  // Beside the two tables, the trigram index of the infix search (a virtual
  // table with its own tables, and the triggers that keep it).
  EXPECT_EQ(
      raw().column("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"),
      (std::vector<std::string>{"dictionary", "sources", "word_infix", "word_infix_config", "word_infix_data",
                                "word_infix_docsize", "word_infix_idx"}));
  EXPECT_EQ(raw().column("SELECT name FROM sqlite_master WHERE type='trigger' ORDER BY name"),
            (std::vector<std::string>{"word_infix_delete", "word_infix_insert", "word_infix_update"}));
  // The four indexes, and the fuzzy search's index of confusable-letter keys.
  EXPECT_EQ(raw().column("SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"),
            (std::vector<std::string>{"idx_bookmark_viewed", "idx_updated", "idx_viewed", "idx_word_nocase",
                                      "idx_word_similar"}));
  // The file is encrypted: without the key it is no database.
  RawDb plain(m_path, false);
  sqlite3_stmt* statement = nullptr;
  EXPECT_NE(sqlite3_prepare_v2(plain.get(), "SELECT COUNT(*) FROM sqlite_master", -1, &statement, nullptr), SQLITE_OK);
  sqlite3_finalize(statement);
}

TEST_F(StoreTest, OpeningFailuresNameTheirCause) {
  EXPECT_THROW(DictionaryManager(""), std::invalid_argument);
  EXPECT_EQ(errorOf([] { DictionaryManager(""); }), "SQLite: Filename required");
  EXPECT_EQ(errorOf([this] {
              DictionaryManager(m_folder + "/missing/folder/db.data");
            }).rfind("SQLite: Can't open database: ", 0),
            0u);

  // A database keyed with another key.
  makeWaterDictionary();
  const std::string key = dictionaryKey();
  setenv("VELMOR_DICTIONARY_KEY", "x'00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff'", 1);
  const std::string wrongKey = errorOf([this] { DictionaryManager wrong(m_path); });
  setenv("VELMOR_DICTIONARY_KEY", key.c_str(), 1);
  EXPECT_EQ(wrongKey, "SQL error: file is not a database");
}

TEST_F(StoreTest, ADictionaryTableWithoutTheUpdatedColumnIsRefused) {
  {
    RawDb db(m_path);
    db.exec(
        "CREATE TABLE dictionary (id INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT NOT NULL COLLATE NOCASE, "
        "definition TEXT NOT NULL, viewed TIMESTAMP, bookmark BOOLEAN DEFAULT 0, source INTEGER)");
  }
  const std::string error = errorOf([this] { DictionaryManager store(m_path); });
  EXPECT_EQ(error.rfind("SQL error: ", 0), 0u) << error;
  EXPECT_NE(error.find("updated"), std::string::npos) << error;
}

TEST_F(StoreTest, ADatabaseWithoutSourcesGetsTheTableAndLooksUpWithoutError) {
  {
    DictionaryManager tables(m_path);
    raw().exec("DROP TABLE sources");
    raw().exec("INSERT INTO dictionary (word, definition, source) VALUES ('kite', 'பட்டம்', 4)");
  }
  DictionaryManager& dictionary = store();
  EXPECT_TRUE(dictionary.hasData());
  const DictionaryLookup found = dictionary.LookupWord(L"kite", kAllDictionaries);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.begin()->first, "");
  EXPECT_EQ(found.begin()->second.at(0).definition, L"பட்டம்");
  EXPECT_EQ(dictionary.GetDescriptionForSourceId(4), "");
}

TEST_F(StoreTest, LookUpGroupsEntriesByDescriptionInByteOrder) {
  makeWaterDictionary();
  DictionaryManager& dictionary = store();
  ASSERT_TRUE(dictionary.hasData());

  const DictionaryLookup all = dictionary.LookupWord(L"water", kAllDictionaries);
  std::vector<std::string> names;
  for (const auto& [name, entries] : all) names.push_back(name);
  // Upper-case ASCII before lower case before Tamil (0xE0 lead bytes).
  EXPECT_EQ(names, (std::vector<std::string>{"Zebra", "apple", "அகராதி"}));
  ASSERT_EQ(all.at("Zebra").size(), 2u);
  EXPECT_EQ(all.at("Zebra")[0].definition, L"a clear liquid");
  EXPECT_EQ(all.at("Zebra")[1].definition, L"to pour water on");
  EXPECT_EQ(all.at("Zebra")[0].source, 2);
  EXPECT_EQ(all.at("apple").at(0).word, L"water");
  EXPECT_EQ(all.at("அகராதி").at(0).definition, L"நீர்");
  EXPECT_FALSE(all.at("apple").at(0).bookmark);

  const DictionaryLookup one = dictionary.LookupWord(L"WATER", 2);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.begin()->first, "Zebra");

  // Tamil matches exactly only; a row without a `sources` row is filed under
  // the empty description.
  EXPECT_EQ(dictionary.LookupWord(L"தண்ணீர்", kAllDictionaries).size(), 1u);
  EXPECT_TRUE(dictionary.LookupWord(L"தண்ணீ", kAllDictionaries).empty());
  EXPECT_EQ(dictionary.LookupWord(L"orphan", kAllDictionaries).begin()->first, "");
}

// A leading U+FEFF or U+FFFE is a character of the text, not a byte-order
// mark: an entry, a look-up and a cached page keep it, and it is never the
// same word as the text without it.
TEST_F(StoreTest, TextIsStoredAndLookedUpAsGiven) {
  makeDictionary({{1, "One"}}, {{"பழம்", "fruit", 1}});
  DictionaryManager& dictionary = store();
  const std::u16string texts[] = {u"\uFFFEஅன்பு", u"\uFEFFபழம்", u"\uFEFF\uFEFF\uFEFF", u"\uFFFE", u"அ\uFEFF"};
  for (const std::u16string& text : texts) {
    const std::string bytes = text::utf16ToUtf8(text);
    ASSERT_TRUE(dictionary.AddWord(text, text, 1)) << bytes;
    EXPECT_EQ(raw().text("SELECT word || '|' || definition FROM dictionary ORDER BY id DESC LIMIT 1"),
              bytes + "|" + bytes);
    EXPECT_FALSE(dictionary.AddWord(text, text, 1)) << bytes;  // the same entry, found again
    const std::wstring word = text::u16stringToWstring(text);
    const DictionaryLookup found = dictionary.LookupWord(word, kAllDictionaries);
    ASSERT_EQ(found.size(), 1u) << bytes;
    ASSERT_EQ(found.at("One").size(), 1u) << bytes;
    EXPECT_EQ(found.at("One")[0].word, word);
    EXPECT_EQ(found.at("One")[0].definition, word);
    EXPECT_TRUE(dictionary.SetFormattedDefinitionForWord(word, word + L"<p/>"));
    EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(word), word + L"<p/>");
  }
  const DictionaryLookup fruit = dictionary.LookupWord(L"பழம்", kAllDictionaries);
  ASSERT_EQ(fruit.at("One").size(), 1u);
  EXPECT_EQ(fruit.at("One")[0].definition, L"fruit");
  EXPECT_EQ(dictionary.GetFormattedDefinitionForWord(L"பழம்"), L"");
  EXPECT_EQ(dictionary.LookupWord(L"அன்பு", kAllDictionaries).size(), 0u);
}

TEST_F(StoreTest, NeverViewedEntriesLookUpAsViewedNowAndAreNotStamped) {
  makeWaterDictionary();
  const auto before = system_clock::now();
  const DictionaryLookup found = store().LookupWord(L"தண்ணீர்", kAllDictionaries);
  EXPECT_TRUE(madeSince(found.begin()->second.at(0).viewed, before));
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM dictionary WHERE viewed IS NOT NULL"), 0);
}

TEST_F(StoreTest, StampsAreReadAsUtcInEveryTimeZone) {
  makeWaterDictionary();
  const ScopedTimeZone india("Asia/Kolkata");
  DictionaryManager& dictionary = store();
  const int id = static_cast<int>(raw().integer("SELECT id FROM dictionary WHERE word = 'orphan'"));
  const auto before = system_clock::now();
  ASSERT_TRUE(dictionary.updateViewedTimestamp(id));

  std::vector<DictionaryEntry> recent;
  ASSERT_EQ(dictionary.GetRecentWords(recent, 10), 1);
  EXPECT_TRUE(madeSince(recent[0].viewed, before));
  EXPECT_TRUE(madeSince(dictionary.LookupWord(L"orphan", kAllDictionaries).at("").at(0).viewed, before));

  // 2025-03-01 14:05:09 UTC is 1740837909 seconds after the epoch.
  raw().exec("UPDATE dictionary SET viewed = '2025-03-01 14:05:09' WHERE word = 'orphan'");
  dictionary.GetRecentWords(recent, 10);
  EXPECT_EQ(system_clock::to_time_t(recent.at(0).viewed), 1740837909);
}

TEST_F(StoreTest, RecentWordsListEachWordOnceAtItsLatestView) {
  makeWaterDictionary();
  raw().exec("UPDATE dictionary SET viewed = '2025-01-01 10:00:00' WHERE source = 1 AND word = 'Water'");
  raw().exec("UPDATE dictionary SET viewed = '2025-01-03 10:00:00' WHERE source = 3");
  raw().exec("UPDATE dictionary SET viewed = '2025-01-02 10:00:00' WHERE word = 'தண்ணீர்'");
  std::vector<DictionaryEntry> recent = {DictionaryEntry{}};
  ASSERT_EQ(store().GetRecentWords(recent, 10), 2);
  EXPECT_EQ(wordsOf(recent), (std::vector<std::wstring>{L"water", L"தண்ணீர்"}));
  EXPECT_EQ(recent[0].definition, L"aqua");
  EXPECT_EQ(recent[0].source, 3);
  ASSERT_EQ(store().GetRecentWords(recent, 1), 1);

  store().ClearHistory();
  EXPECT_EQ(store().GetRecentWords(recent, 10), 0);
  EXPECT_TRUE(recent.empty());
}

// A store whose connection the test watches: each finished statement's
// full-scan steps (rows read by walking a whole table or index).
class WatchedStore : public DictionaryManager {
 public:
  explicit WatchedStore(const std::string& path) : DictionaryManager(path) {
    sqlite3_trace_v2(
        db, SQLITE_TRACE_PROFILE,
        [](unsigned, void* self, void* statement, void*) {
          static_cast<WatchedStore*>(self)->fullScanSteps +=
              sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
          return 0;
        },
        this);
  }
  int fullScanSteps = 0;
};

TEST_F(StoreTest, RecentWordsAreReadFromTheViewedRowsAlone) {
  // Many entries, two of them viewed: the history reads those two, not
  // every row (the start-up list would wait for the whole table).
  std::vector<std::tuple<std::string, std::string, int>> rows;
  for (int i = 0; i < 3000; ++i) rows.emplace_back("word" + std::to_string(i), "meaning", 1 + i % 2);
  makeDictionary({{1, "One"}, {2, "Two"}}, rows);
  raw().exec("UPDATE dictionary SET viewed = '2025-01-01 10:00:00' WHERE word IN ('word7', 'word2500')");
  raw().exec("UPDATE dictionary SET viewed = '2025-01-02 10:00:00' WHERE word = 'word2500'");

  WatchedStore watched(m_path);
  watched.fullScanSteps = 0;
  std::vector<DictionaryEntry> recent;
  ASSERT_EQ(watched.GetRecentWords(recent, 10), 2);
  EXPECT_EQ(wordsOf(recent), (std::vector<std::wstring>{L"word2500", L"word7"}));
  EXPECT_EQ(watched.fullScanSteps, 0);
}

TEST_F(StoreTest, SampleWordsAreLookedUpInTheOrderGiven) {
  makeWaterDictionary();
  std::vector<DictionaryEntry> found;
  EXPECT_EQ(store().GetRandomWords(found, {L"தண்ணீர்", L"fire", L"orphan", L"air", L"தண்ணீர்"}), 3);
  EXPECT_EQ(wordsOf(found), (std::vector<std::wstring>{L"தண்ணீர்", L"orphan", L"தண்ணீர்"}));
  EXPECT_EQ(found[1].definition, L"no dictionary");
  EXPECT_EQ(found[1].viewed, system_clock::time_point{});
}

TEST_F(StoreTest, ViewStampsCountsAndRawRows) {
  makeWaterDictionary();
  DictionaryManager& dictionary = store();
  EXPECT_TRUE(dictionary.updateViewedTimestamp(99999));
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM dictionary WHERE viewed IS NOT NULL"), 0);
  EXPECT_EQ(dictionary.CountWords(kAllDictionaries), 6);
  EXPECT_EQ(dictionary.CountWords(2), 2);
  EXPECT_EQ(dictionary.CountWords(42), 0);

  raw().exec("UPDATE dictionary SET viewed = '2025-01-01 10:00:00', bookmark = 1 WHERE word = 'orphan'");
  const auto rows = dictionary.LastViewed(5);
  ASSERT_EQ(rows.size(), 1u);
  // id, word, definition, formatted, sorkuvai, updated, viewed, bookmark, source
  ASSERT_EQ(rows[0].size(), 9u);
  EXPECT_EQ(rows[0][1], "orphan");
  EXPECT_EQ(rows[0][3], "");
  EXPECT_EQ(rows[0][5], "");
  EXPECT_EQ(rows[0][6], "2025-01-01 10:00:00");
  EXPECT_EQ(dictionary.Bookmarks(5).size(), 1u);

  raw().exec("DROP TABLE dictionary");
  EXPECT_EQ(dictionary.CountWords(kAllDictionaries), -1);
}

TEST_F(StoreTest, AnEmptyStoreAnswersWithoutData) {
  DictionaryManager& dictionary = store();
  EXPECT_EQ(dictionary.CountWords(kAllDictionaries), 0);
  std::vector<DictionaryEntry> recent = {DictionaryEntry{}};
  EXPECT_EQ(dictionary.GetRecentWords(recent, 10), 0);
  EXPECT_TRUE(recent.empty());
  EXPECT_TRUE(dictionary.LastViewed(10).empty());
}

}  // namespace
}  // namespace velmor::dictdata::testing
