// Holding the store within its size limits: pruning the least valuable
// learned rows at most once a day, and dropping rarely used words.
//
// A row's value for pruning is its frequency × 0.7 less its age in days × 0.3
// (age counted from its last use, never below 0); the rows of lowest value go
// first, so rarely used and long-unused rows are pruned and recent or
// frequent ones stay. Only learned rows (keep 0) are ever pruned.
//
// A deleted word takes its pairs, triples, annotation and other-script rows
// with it: the word's id may be given again to a later word, which must not
// inherit them, and dead pairs would keep the counts above the limits. The
// same cleanup removes such rows left behind earlier.
#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/WriteTransaction.h"

namespace velmor::userdict {

using velmor::userdict::Statement;
using velmor::userdict::WriteTransaction;

namespace {

constexpr std::int64_t kPruneInterval = 86400;  // seconds between two prunings

const char kPruneWords[] =
    "DELETE FROM words WHERE id IN (SELECT id FROM words WHERE keep = 0 ORDER BY (frequency * 0.7) - (MAX(0, "
    "strftime('%s', 'now') - last_used) / 86400.0 * 0.3) ASC, id ASC LIMIT (SELECT MAX(0, (SELECT COUNT(*) FROM "
    "words WHERE keep = 0) - ?)));";

const char kPruneBigrams[] =
    "DELETE FROM bigrams WHERE id IN (SELECT b.id FROM bigrams b JOIN words w1 ON b.word1_id = w1.id JOIN words w2 "
    "ON b.word2_id = w2.id WHERE w1.keep = 0 AND w2.keep = 0 ORDER BY (b.frequency * 0.7) - (MAX(0, strftime('%s', "
    "'now') - b.last_used) / 86400.0 * 0.3) ASC, b.id ASC LIMIT (SELECT MAX(0, COUNT(*) - ?) FROM bigrams b JOIN "
    "words w1 ON b.word1_id = w1.id JOIN words w2 ON b.word2_id = w2.id WHERE w1.keep = 0 AND w2.keep = 0));";

const char kPruneTrigrams[] =
    "DELETE FROM trigrams WHERE id IN (SELECT t.id FROM trigrams t JOIN words w1 ON t.word1_id = w1.id JOIN words "
    "w2 ON t.word2_id = w2.id JOIN words w3 ON t.word3_id = w3.id WHERE w1.keep = 0 AND w2.keep = 0 AND w3.keep = 0 "
    "ORDER BY (t.frequency * 0.7) - (MAX(0, strftime('%s', 'now') - t.last_used) / 86400.0 * 0.3) ASC, t.id ASC "
    "LIMIT (SELECT MAX(0, COUNT(*) - ?) FROM trigrams t JOIN words w1 ON t.word1_id = w1.id JOIN words w2 ON "
    "t.word2_id = w2.id JOIN words w3 ON t.word3_id = w3.id WHERE w1.keep = 0 AND w2.keep = 0 AND w3.keep = 0));";

// Rows that refer to a word that is no longer stored.
const char* const kDeleteOrphans[] = {
    "DELETE FROM bigrams WHERE word1_id NOT IN (SELECT id FROM words) OR word2_id NOT IN (SELECT id FROM words);",
    "DELETE FROM trigrams WHERE word1_id NOT IN (SELECT id FROM words) OR word2_id NOT IN (SELECT id FROM words) OR "
    "word3_id NOT IN (SELECT id FROM words);",
    "DELETE FROM annotations WHERE word_id NOT IN (SELECT id FROM words);",
    "DELETE FROM word_representations WHERE word_id NOT IN (SELECT id FROM words);",
};

std::int64_t countRows(sqlite3* db, const char* sql) {
  Statement count(db, sql);
  return count.step() == SQLITE_ROW ? count.columnInt64(0) : 0;
}

std::optional<std::int64_t> idAt(sqlite3* db, const std::string& sql) {
  Statement id(db, sql);
  if (id.step() != SQLITE_ROW || id.columnIsNull(0)) return std::nullopt;
  return id.columnInt64(0);
}

// Whether `table` holds more than `limit` rows. Counting reads the whole
// table, every page decrypted, at each start of the input method; the rows'
// distinct ids bound their number by the width of the id range, found in
// two steps down the table's tree, so the count runs only when that range
// is wider than the limit.
bool holdsMoreRowsThan(sqlite3* db, const std::string& table, int limit) {
  const std::optional<std::int64_t> low = idAt(db, "SELECT MIN(id) FROM " + table + ";");
  const std::optional<std::int64_t> high = idAt(db, "SELECT MAX(id) FROM " + table + ";");
  if (!low || !high) return false;                                                                   // no rows
  const std::uint64_t width = static_cast<std::uint64_t>(*high) - static_cast<std::uint64_t>(*low);  // rows - 1 at most
  if (limit > 0 && width < static_cast<std::uint64_t>(limit)) return false;
  return countRows(db, ("SELECT COUNT(*) FROM " + table + ";").c_str()) > limit;
}

// Runs one delete with its limit; a statement that does not prepare is
// skipped. Raises `errorPrefix` and the library's message when it fails.
void runPruneDelete(sqlite3* db, const char* sql, int limit, const char* errorPrefix) {
  Statement remove(db, sql);
  if (!remove.ok()) return;
  remove.bindInt(1, limit);
  if (remove.step() != SQLITE_DONE) throw std::runtime_error(errorPrefix + remove.message());
}

void deleteOrphans(sqlite3* db, const char* errorPrefix) {
  for (const char* sql : kDeleteOrphans) {
    Statement remove(db, sql);
    if (!remove.ok() || remove.step() != SQLITE_DONE) throw std::runtime_error(errorPrefix + remove.message());
  }
}

}  // namespace

bool QuorinUserDictionary::needsPruning(int maxWords, int maxBigrams, int maxTrigrams) {
  auto guard = lock();
  return holdsMoreRowsThan(m_db, "words", maxWords) || holdsMoreRowsThan(m_db, "bigrams", maxBigrams) ||
         holdsMoreRowsThan(m_db, "trigrams", maxTrigrams);
}

void QuorinUserDictionary::maintainDatabase(int maxWords, int maxBigrams, int maxTrigrams) {
  auto guard = lock();
  // Pruned less than a day ago: nothing to do whatever the tables hold. Asked
  // before the tables are measured, which may read a whole table.
  Statement lastPrune(m_db, "SELECT value FROM metadata WHERE key = 'last_prune';");
  if (lastPrune.step() == SQLITE_ROW) {
    const std::int64_t last = lastPrune.columnInt64(0);
    const std::int64_t now = std::time(nullptr);
    // A time in the future (the clock was set back) does not hold pruning off.
    if (last <= now && now - last <= kPruneInterval) return;
  }
  lastPrune.finalize();
  if (!needsPruning(maxWords, maxBigrams, maxTrigrams)) return;
  pruneDatabase(maxWords, maxBigrams, maxTrigrams);
}

int QuorinUserDictionary::pruneDatabase(int maxWords, int maxBigrams, int maxTrigrams) {
  auto guard = lock();
  WriteTransaction transaction(m_db);
  if (!transaction.began()) throw std::runtime_error("SQL error in pruning words: " + transaction.error());

  runPruneDelete(m_db, kPruneWords, maxWords, "SQL error in pruning words: ");
  deleteOrphans(m_db, "SQL error in pruning words: ");
  runPruneDelete(m_db, kPruneBigrams, maxBigrams, "SQL error in pruning bigrams: ");
  runPruneDelete(m_db, kPruneTrigrams, maxTrigrams, "SQL error in pruning trigrams: ");

  int result = SQLITE_OK;
  Statement record(m_db, "INSERT OR REPLACE INTO metadata (key, value) VALUES ('last_prune', strftime('%s', 'now'));");
  if (!record.ok()) {
    result = sqlite3_errcode(m_db);
  } else if (const int rc = record.step(); rc != SQLITE_DONE) {
    result = rc;
  }
  record.finalize();
  if (!transaction.commit()) throw std::runtime_error("SQL error in committing the pruning: " + transaction.error());
  return result;
}

bool QuorinUserDictionary::dropUnusedWords(int hours) {
  auto guard = lock();
  WriteTransaction transaction(m_db);
  if (!transaction.began()) throw std::runtime_error("SQL error in dropping unused words: " + transaction.error());
  Statement remove(m_db,
                   "DELETE FROM words WHERE keep = 0 AND frequency <= 3 AND last_used < strftime('%s', 'now') - ?;");
  if (!remove.ok()) throw std::runtime_error("SQL error in preparing statement: " + remove.message());
  remove.bindInt64(1, static_cast<std::int64_t>(hours) * 3600);
  if (remove.step() != SQLITE_DONE) throw std::runtime_error("SQL error in dropping unused words: " + remove.message());
  const bool dropped = sqlite3_changes(m_db) > 0;
  remove.finalize();
  deleteOrphans(m_db, "SQL error in dropping unused words: ");
  if (!transaction.commit()) throw std::runtime_error("SQL error in dropping unused words: " + transaction.error());
  return dropped;
}

}  // namespace velmor::userdict
