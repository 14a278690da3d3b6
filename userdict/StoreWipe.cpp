// Emptying the whole store.
#include <sqlite3.h>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

using velmor::userdict::errorLine;
using velmor::userdict::execSql;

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
    if (execSql(db_, sql, error) != SQLITE_OK) return false;
  }
  return true;
}

bool QuorinUserDictionary::deleteAllData() {
  auto guard = lock();
  std::string error;
  // IMMEDIATE takes the write lock at once (waiting through the busy timeout),
  // so the deletes cannot meet the other program's lock half-way.
  if (execSql(db_, "BEGIN IMMEDIATE TRANSACTION;", &error) != SQLITE_OK) {
    errorLine("Failed to begin transaction: " + error);
    return false;
  }
  if (!deleteAllRows(&error)) {
    errorLine("SQL error in deleteAllData: " + error);
    execSql(db_, "ROLLBACK;");
    return false;
  }
  if (execSql(db_, "COMMIT;", &error) != SQLITE_OK) {
    errorLine("Failed to commit transaction: " + error);
    execSql(db_, "ROLLBACK;");
    return false;
  }
  if (execSql(db_, "VACUUM;", &error) != SQLITE_OK) {
    errorLine("Failed to vacuum database: " + error);
    return false;
  }
  return true;
}
