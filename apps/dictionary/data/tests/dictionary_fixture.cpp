/*
 * Gives each test its own database path and two connections to it, a raw SQL one and the store
 * under test, each opened on first use and then kept. SetUp must run first, because it only
 * chooses the path and both connections open it. makeDictionary lets a short-lived store create
 * the tables and then fills them through the raw connection. literalCompletion runs the completion
 * queries directly in SQL.
 */
#include "apps/dictionary/data/tests/dictionary_fixture.h"

#include "apps/dictionary/data/DictionarySettings.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata::testing {

RawDb::RawDb(const std::string& path, bool keyed)
    : velmor::testing::RawDb(path, keyed ? std::optional<std::string>(dictionaryKey()) : std::nullopt) {}

std::string U8(const std::wstring& text) { return text::wstring_to_string(text); }

std::vector<std::wstring> wordsOf(const std::vector<DictionaryEntry>& entries) {
  std::vector<std::wstring> words;
  for (const DictionaryEntry& entry : entries) words.push_back(entry.word);
  return words;
}

std::vector<std::string> literalCompletion(sqlite3* db, const std::wstring& wide) {
  const std::string text = U8(wide);
  sqlite3_stmt* statement = nullptr;
  // The length is counted in UTF-16 units, not bytes: three Tamil letters are 9 bytes of UTF-8 but
  // still take the prefix query. In the longer query priority 0 puts prefix matches first, so
  // "rain" lists "rainbow" before "train", and NOT LIKE keeps a word out of both parts.
  sqlite3_prepare_v2(
      db,
      text::wstringToU16string(wide).size() <= 3
          ? "SELECT DISTINCT word FROM dictionary WHERE word LIKE ? || '%' COLLATE NOCASE ORDER BY word "
            "COLLATE NOCASE LIMIT 30"
          : "SELECT DISTINCT word FROM (SELECT word, 0 AS priority FROM dictionary WHERE word LIKE ? || '%' "
            "COLLATE NOCASE UNION ALL SELECT word, 1 AS priority FROM dictionary WHERE word LIKE '%' || ? || "
            "'%' COLLATE NOCASE AND word NOT LIKE ? || '%' COLLATE NOCASE) ORDER BY priority, word COLLATE "
            "NOCASE LIMIT 30",
      -1, &statement, nullptr);
  // Parameters count from 1; there is one in the prefix query and three in the other, all given
  // the same text.
  for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
    sqlite3_bind_text(statement, i, text.c_str(), -1, SQLITE_TRANSIENT);
  }
  std::vector<std::string> words;
  // The column's text is only valid until the next step, so each word is copied at once.
  while (sqlite3_step(statement) == SQLITE_ROW)
    words.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  sqlite3_finalize(statement);
  return words;
}

void DictionaryTest::SetUp() {
  m_folder = velmor::testing::MakeTempDir("dict").string();
  m_path = m_folder + "/dict_collection.data";
}

void DictionaryTest::makeDictionary(const std::vector<std::pair<int, std::string>>& sources,
                                    const std::vector<std::tuple<std::string, std::string, int>>& rows) {
  { DictionaryManager tables(m_path); }
  RawDb& db = raw();
  db.exec("BEGIN");
  sqlite3_stmt* source = nullptr;
  sqlite3_prepare_v2(db.get(), "INSERT INTO sources (id, description) VALUES (?, ?)", -1, &source, nullptr);
  for (const auto& [id, description] : sources) {
    sqlite3_bind_int(source, 1, id);
    sqlite3_bind_text(source, 2, description.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(source), SQLITE_DONE);
    // A statement must be reset before it can take the next row's values.
    sqlite3_reset(source);
  }
  sqlite3_finalize(source);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db.get(), "INSERT INTO dictionary (word, definition, source) VALUES (?, ?, ?)", -1, &row, nullptr);
  for (const auto& [word, definition, id] : rows) {
    sqlite3_bind_text(row, 1, word.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(row, 2, definition.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(row, 3, id);
    EXPECT_EQ(sqlite3_step(row), SQLITE_DONE);
    sqlite3_reset(row);
  }
  sqlite3_finalize(row);
  db.exec("COMMIT");
  // Drops a store opened earlier, so the next store() call opens the filled database; references
  // from earlier store() calls are invalid after this.
  m_store.reset();
}

DictionaryManager& DictionaryTest::store() {
  if (!m_store) m_store = std::make_unique<DictionaryManager>(m_path);
  return *m_store;
}

RawDb& DictionaryTest::raw() {
  if (!m_raw) m_raw = std::make_unique<RawDb>(m_path);
  return *m_raw;
}

}  // namespace velmor::dictdata::testing
