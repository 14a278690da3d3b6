// Totals the word-list editor shows beside its lists.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

// Finishes the totals below: the caller prepares and binds, and this checks, steps and reads. A
// COUNT(*) without GROUP BY gives one row even for an empty table, so a step without a row is a
// failure and throws.
int countOf(Statement& statement, const char* prepareError, const char* stepError) {
  if (!statement.ok()) throw std::runtime_error(prepareError + statement.message());
  if (statement.step() != SQLITE_ROW) throw std::runtime_error(stepError + statement.message());
  return statement.columnInt(0);
}

}  // namespace

int QuorinUserDictionary::getWordCount(int maxKeep) {
  auto guard = lock();
  Statement count(m_db, "SELECT COUNT(*) FROM words WHERE keep <= ?;");
  // A failed prepare is left for countOf to report.
  if (count.ok()) count.bindInt(1, maxKeep);
  return countOf(count, "Error preparing count words statement: ", "Error counting words: ");
}

int QuorinUserDictionary::getListedWordCount() {
  auto guard = lock();
  // Neither another connection's commit nor a write of this connection since
  // the last count: the rows, and so their number, are the same.
  Statement version(m_db, "PRAGMA data_version;");
  // data_version moves on other connections' commits but not on this connection's own writes, so
  // the change counter is needed beside it. -1 marks a version that could not be read, and the
  // test below then forces a fresh count.
  const std::int64_t dataVersion = version.ok() && version.step() == SQLITE_ROW ? version.columnInt64(0) : -1;
  const std::int64_t changes = m_db != nullptr ? sqlite3_total_changes64(m_db) : -1;
  if (dataVersion >= 0 && dataVersion == m_listedWordCount.dataVersion && changes == m_listedWordCount.changes) {
    return m_listedWordCount.total;
  }
  Statement count(m_db, "SELECT COUNT(*) FROM words WHERE keep < 2 AND emoji != 1;");
  const int total = countOf(count, "Error preparing count listed words statement: ", "Error counting listed words: ");
  // Both marks were read before the count. A commit that lands in between leaves an older version
  // stored here, so the next call counts again.
  m_listedWordCount = {dataVersion, changes, total};
  return total;
}

int QuorinUserDictionary::getAnnotationCount() {
  auto guard = lock();
  Statement count(m_db, "SELECT COUNT(*) FROM annotations;");
  return countOf(count, "Failed to prepare get annotation count statement: ", "Failed to get annotation count: ");
}

int QuorinUserDictionary::getEmojiCount() {
  auto guard = lock();
  Statement count(m_db, "SELECT COUNT(*) FROM words WHERE emoji = 1;");
  return countOf(count, "Failed to prepare get emoji count statement: ", "Failed to get emoji count: ");
}

}  // namespace velmor::userdict
