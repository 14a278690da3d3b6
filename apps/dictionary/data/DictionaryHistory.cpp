// The search history, sample look-ups, counts and raw rows of the dictionary
// store.
#include <optional>
#include <stdexcept>
#include <string>

#include "apps/dictionary/data/DictionaryManager.h"
#include "apps/dictionary/data/StoreSupport.h"

namespace velmor::dictdata {

using velmor::dictdata::Statement;

// Returns at once without rows to read. Otherwise the query picks one row per word, and the loop
// fills the cleared results in the order the database gives them.
int DictionaryManager::GetRecentWords(std::vector<DictionaryEntry>& results, int n) {
  results.clear();
  if (!m_hasData) return 0;
  // The viewed rows are read through their index: left to itself, the
  // planner walks the word index for the partitions and so reads every row
  // of the table (seconds at 200,000 entries) to find the few viewed ones.
  auto recentSql = [](const char* from) {
    // The window numbers the rows of one word from its latest view down, and rn = 1 keeps the
    // first. A word viewed at 10:00 in one dictionary and at 10:05 in another appears once, with
    // the 10:05 row. The outer ORDER BY is needed because the inner numbering promises no order
    // for the result.
    return std::string(
               "SELECT id, word, definition, viewed, bookmark, source FROM ("
               "SELECT id, word, definition, viewed, bookmark, source, "
               "ROW_NUMBER() OVER (PARTITION BY word ORDER BY viewed DESC) as rn FROM ") +
           from + " WHERE viewed IS NOT NULL) WHERE rn = 1 ORDER BY viewed DESC LIMIT ?";
  };
  // Optional so that a second statement can take the place of the first: SQLite refuses to prepare
  // a query whose INDEXED BY names a missing index, and emplace then destroys that failed
  // statement before it builds the next.
  std::optional<Statement> statement;
  statement.emplace(db, recentSql("dictionary INDEXED BY idx_viewed"));
  // A database made without that index answers the same, only slower.
  if (!statement->ok()) statement.emplace(db, recentSql("dictionary"));
  if (!statement->ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);
  // SQLite reads a negative LIMIT as no limit, so a negative n returns every viewed word.
  statement->bindInt(1, n);
  while (statement->step() == SQLITE_ROW) results.push_back(velmor::dictdata::readEntry(*statement, {}));
  return static_cast<int>(results.size());
}

// One prepared statement serves all words. A word without a row adds nothing, so results can be
// shorter than words and positions need not match; a word given twice is returned twice.
int DictionaryManager::GetRandomWords(std::vector<DictionaryEntry>& results, const std::vector<std::wstring>& words) {
  results.clear();
  Statement statement(
      db, std::string("SELECT ") + velmor::dictdata::kEntryColumns + " FROM dictionary WHERE word = ? LIMIT 1");
  if (!statement.ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);
  for (const std::wstring& word : words) {
    const std::optional<std::u16string> word16 = velmor::dictdata::asUtf16(word);
    if (!word16) continue;
    // SQLite rejects a bind on a statement that has been stepped and not reset, so the reset must
    // come before the next word is bound.
    sqlite3_reset(statement.get());
    statement.bindText16(1, *word16);
    if (statement.step() == SQLITE_ROW) results.push_back(velmor::dictdata::readEntry(statement, {}));
  }
  return static_cast<int>(results.size());
}

int DictionaryManager::CountWords(int source) {
  // Only the second text has a placeholder, hence the same test again before the bind below.
  Statement statement(db, source == kAllDictionaries ? "SELECT COUNT(*) FROM dictionary"
                                                     : "SELECT COUNT(*) FROM dictionary WHERE source = ?");
  if (!statement.ok()) return -1;
  if (source != kAllDictionaries) statement.bindInt(1, source);
  return statement.step() == SQLITE_ROW ? statement.columnInt(0) : -1;
}

bool DictionaryManager::HoldsAnyDictionary() {
  Statement statement(db, "SELECT EXISTS(SELECT 1 FROM sources)");
  // The order matters: the column is read only once a row is there. EXISTS yields one row, so only
  // a successful read of 0 gives false.
  return !statement.ok() || statement.step() != SQLITE_ROW || statement.columnInt(0) != 0;
}

bool DictionaryManager::ClearHistory() {
  // Only the view times go; the rows and their bookmarks stay. A failure leaves by exception,
  // never as false.
  velmor::dictdata::execOrThrow(db, "UPDATE dictionary SET viewed = NULL");
  return true;
}

std::vector<std::vector<std::string>> DictionaryManager::LastViewed(int n) {
  if (!m_hasData) return {};
  // Rows are not merged by word as in GetRecentWords: a word viewed in two dictionaries takes two
  // of the n places.
  return executeQuery("SELECT * FROM dictionary WHERE viewed IS NOT NULL ORDER BY viewed DESC LIMIT ?", n);
}

std::vector<std::vector<std::string>> DictionaryManager::Bookmarks(int n) {
  if (!m_hasData) return {};
  // SQLite sorts NULL as the smallest value, so bookmarked rows that were never viewed come last.
  return executeQuery("SELECT * FROM dictionary WHERE bookmark = 1 ORDER BY viewed DESC LIMIT ?", n);
}

// The SQL must hold one placeholder, for the limit. With SELECT * the cells follow the table's
// column order.
std::vector<std::vector<std::string>> DictionaryManager::executeQuery(const std::string& sql, int limit) {
  Statement statement(db, sql);
  if (!statement.ok()) throw std::runtime_error("Failed to prepare statement");
  statement.bindInt(1, limit);
  std::vector<std::vector<std::string>> rows;
  const int columns = sqlite3_column_count(statement.get());
  while (statement.step() == SQLITE_ROW) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column) row.push_back(statement.columnUtf8(column));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace velmor::dictdata
