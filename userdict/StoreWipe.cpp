// Emptying the whole store.
#include <sqlite3.h>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"
#include "userdict/WriteTransaction.h"

namespace velmor::userdict {

using velmor::userdict::execSql;

// Stops at the first statement that fails, with the rows of the earlier ones already deleted, so
// it has to run inside the caller's transaction for the wipe to be all or nothing; deleteAllData
// commits only when this returns true.
bool QuorinUserDictionary::deleteAllRows(std::string* error) {
  // word_representations too: otherwise its rows would attach to the next
  // words that reuse the ids.
  static const char* const kDeletes[] = {"DELETE FROM words;",
                                         "DELETE FROM bigrams;",
                                         "DELETE FROM trigrams;",
                                         "DELETE FROM metadata;",
                                         "DELETE FROM blacklist;",
                                         "DELETE FROM annotations;",
                                         "DELETE FROM word_representations;"};
  for (const char* sql : kDeletes) {
    if (execSql(m_db, sql, error) != SQLITE_OK) return false;
  }
  return true;
}

bool QuorinUserDictionary::deleteAllData() {
  auto guard = lock();
  velmor::userdict::WriteTransaction transaction(m_db);
  if (!transaction.began()) {
    log::Error(kStoreLog, "Failed to begin transaction: " + transaction.error());
    return false;
  }
  std::string error;
  if (!deleteAllRows(&error)) {
    log::Error(kStoreLog, "SQL error in deleteAllData: " + error);
    return false;
  }
  if (!transaction.commit()) {
    log::Error(kStoreLog, "Failed to commit transaction: " + transaction.error());
    return false;
  }
  // Deleting rows can leave free pages in the file; VACUUM rebuilds it without them. SQLite
  // refuses VACUUM inside a transaction, so it comes after the commit, and a false from here means
  // the rows are gone but the file was not rebuilt.
  if (execSql(m_db, "VACUUM;", &error) != SQLITE_OK) {
    log::Error(kStoreLog, "Failed to vacuum database: " + error);
    return false;
  }
  return true;
}

}  // namespace velmor::userdict
