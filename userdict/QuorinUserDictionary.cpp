// Opening, keying and lifetime of the store.
#include "userdict/QuorinUserDictionary.h"

#include <sqlite3.h>

#include "platform/private_dir.h"
#include "shared/text/StringConvert.h"
#include "userdict/Schema.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreError.h"
#include "userdict/StoreKeys.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

namespace {

// A file made under another key, or one that is no database, fails at its
// first read: the keying call itself always succeeds.
// A lock held by the other program for longer than the busy timeout says
// nothing about the key, so it does not count as a failure here.
bool readableUnderKey(sqlite3* db, std::string* error) {
  velmor::userdict::Statement check(db, "SELECT count(*) FROM sqlite_master;");
  const int rc = check.ok() ? check.step() : sqlite3_errcode(db);
  if (rc == SQLITE_ROW || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return true;
  *error = velmor::userdict::dbMessage(db);
  return false;
}

// Whether the schema's seven tables are there.
bool hasTables(sqlite3* db) {
  velmor::userdict::Statement count(db,
                                    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('words', "
                                    "'annotations', 'word_representations', 'bigrams', 'trigrams', 'metadata', "
                                    "'blacklist');");
  return count.ok() && count.step() == SQLITE_ROW && count.columnInt(0) == 7;
}

}  // namespace

QuorinUserDictionary::~QuorinUserDictionary() {
  auto guard = lock();
  sqlite3_close_v2(m_db);
  m_db = nullptr;
}

bool QuorinUserDictionary::initialize(const std::string& path) {
  auto guard = lock();
  m_openFailedForSpace = false;
  if (path.empty()) {
    log::Error(kStoreLog, "SQLite: Filename required ");
    return false;
  }
  if (m_initialized && m_db != nullptr && sqlite3_db_filename(m_db, "main") != nullptr) {
    log::Error(kStoreLog, "SQLite: already initialized ");
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    log::Error(kStoreLog, "SQLite: Can't open database: " + velmor::userdict::dbMessage(db));
    sqlite3_close(db);
    return false;
  }
  if (KeyStoreConnection(db, path) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  // The other program of the suite writes the same file: wait briefly for its
  // lock rather than fail at once and lose the write.
  velmor::userdict::setBusyWait(db, kBusyTimeoutMilliseconds);
  std::string error;
  if (!readableUnderKey(db, &error)) {
    log::Error(kStoreLog, "SQLite: Can't open database: " + error);
    m_openFailedForSpace = velmor::userdict::outOfSpace(db);
    sqlite3_close(db);
    return false;
  }
  // The person's words are theirs alone: a file made before (0644) is closed
  // to others; the log files SQLite makes later take the file's mode.
  for (const char* suffix : {"", "-wal", "-shm"}) velmor::platform::MakeFilePrivate(path + suffix);
  m_db = db;
  m_listedWordCount = {};
  velmor::userdict::useWriteAheadLog(m_db);
  createTables();
  const bool outOfSpace = velmor::userdict::outOfSpace(m_db);
  // A file whose tables could not be made (a new file on a full disk) could
  // take no word, and a word it could not take would count as refused: it is
  // not ready, so that its callers keep their words and open it again later.
  if (!hasTables(m_db)) {
    log::Error(kStoreLog, "SQLite: Can't open database: its tables could not be created");
    m_openFailedForSpace = outOfSpace;
    sqlite3_close(m_db);
    m_db = nullptr;
    return false;
  }
  m_initialized = true;
  return true;
}

bool QuorinUserDictionary::openFailedForSpace() const {
  auto guard = lock();
  return m_openFailedForSpace;
}

void QuorinUserDictionary::createTables() {
  auto guard = lock();
  std::string error;
  if (velmor::userdict::execSql(m_db, velmor::userdict::kSchemaScript, &error) != SQLITE_OK) {
    log::Error(kStoreLog, "SQL error while creating tables: " + error);
  }
}

bool QuorinUserDictionary::ensureCompletionIndexes() {
  auto guard = lock();
  if (m_db == nullptr) return false;
  std::string error;
  if (velmor::userdict::execSql(m_db, velmor::userdict::kCompletionIndexScript, &error) != SQLITE_OK) {
    log::Error(kStoreLog, "SQL error while creating the completion indexes: " + error);
    return false;
  }
  return true;
}

bool QuorinUserDictionary::isDbInitialized() const {
  auto guard = lock();
  return m_initialized && m_db != nullptr;
}

std::string QuorinUserDictionary::getDBPath() {
  auto guard = lock();
  if (m_db == nullptr) return "getDBPath :  db is NULL";
  const char* name = sqlite3_db_filename(m_db, "main");
  return name ? name : "";
}

int QuorinUserDictionary::callback(void* list, int columnCount, char** values, char** /*columnNames*/) {
  if (list != nullptr && columnCount > 0 && values != nullptr && values[0] != nullptr) {
    try {
      static_cast<std::vector<std::u16string>*>(list)->push_back(text::utf8ToUtf16(values[0]));
    } catch (const std::exception&) {
      // Called from inside the library: a value that is not UTF-8 is left out.
    }
  }
  return 0;
}

}  // namespace velmor::userdict
