// Opening the dictionary database, look-up of a word grouped by dictionary,
// dictionary descriptions and view stamps.
#include "apps/dictionary/data/DictionaryManager.h"

#include <mutex>
#include <stdexcept>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionarySchema.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/SearchIndexes.h"
#include "apps/dictionary/data/StoreSupport.h"
#include "platform/private_dir.h"
#include "shared/log/Join.h"
#include "userdict/StoreKeys.h"

namespace velmor::dictdata {

namespace {

using velmor::dictdata::Statement;

// How long a statement waits for the other connection's lock (the
// application's second object, an import on another thread) before it fails.
constexpr int kBusyWaitMilliseconds = 5000;

// Pages kept decrypted in memory per connection (negative: KiB). The
// searches read a few pages of their indexes; only a search the indexes
// cannot narrow reads more.
constexpr char kCacheSizeSql[] = "PRAGMA cache_size = -8192";

// The connections of this process set up the tables and search indexes one
// at a time: a second one then finds what the first made, instead of waiting
// on its lock, which the first holds longer than a statement waits while it
// indexes a large store.
std::mutex& schemaSetUpTurn() {
  static std::mutex turn;
  return turn;
}

}  // namespace

void prepareDictionaryKey(const std::string& path) {
  const std::string key = velmor::dictdata::dictionaryKey();
  if (!key.empty()) velmor::userdict::StoreKeyFor(path, key);
}

DictionaryManager::DictionaryManager(const std::string& path) {
  if (path.empty()) throw std::invalid_argument("SQLite: Filename required");
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    const std::string message = "SQLite: Can't open database: " + velmor::dictdata::dbMessage(db);
    sqlite3_close(db);
    db = nullptr;
    throw std::runtime_error(message);
  }
  // Keyed with the key derived once in this process for the file (the
  // program opens several connections on it).
  const std::string key = velmor::dictdata::dictionaryKey();
  if (!key.empty() && velmor::userdict::KeyConnection(db, path, key) != SQLITE_OK) {
    sqlite3_close(db);
    db = nullptr;
    throw std::runtime_error("SQLite: Can't open database: invalid key?");
  }
  velmor::userdict::setBusyWait(db, kBusyWaitMilliseconds);
  velmor::platform::MakeFilePrivate(path);
  // The key is first used at the first read, here, outside the set-up
  // below. A wrong key fails again, with its message, in the set-up.
  sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  {
    std::lock_guard setUp(schemaSetUpTurn());
    try {
      createTables();
    } catch (...) {
      sqlite3_close(db);
      db = nullptr;
      throw;
    }
    sqlite3_exec(db, kCacheSizeSql, nullptr, nullptr, nullptr);
    m_searchIndexed = velmor::dictdata::ensureSearchIndexes(db);
  }

  Statement any(db, "SELECT EXISTS(SELECT 1 FROM dictionary)");
  if (any.ok()) m_hasData = any.step() == SQLITE_ROW && any.columnInt(0) != 0;
}

DictionaryManager::~DictionaryManager() {
  if (db != nullptr) sqlite3_close(db);
}

void DictionaryManager::createTables() {
  const std::string script = std::string(velmor::dictdata::kSourcesTableSql) + velmor::dictdata::kDictionaryTableSql;
  velmor::dictdata::execOrThrow(db, script.c_str());
}

DictionaryLookup DictionaryManager::LookupWord(const std::wstring& word, int source) {
  DictionaryLookup found;
  if (!m_hasData) return found;
  const std::optional<std::u16string> word16 = velmor::dictdata::asUtf16(word);
  if (!word16) return found;
  const std::string select = std::string("SELECT ") + velmor::dictdata::kEntryColumns + " FROM dictionary";
  Statement statement(db, source == kAllDictionaries ? select + " WHERE word = ? COLLATE NOCASE"
                                                     : select + " WHERE word = ? COLLATE NOCASE AND source = ?");
  if (!statement.ok()) throw std::runtime_error("Failed to prepare statement");
  statement.bindText16(1, *word16);
  if (source != kAllDictionaries) statement.bindInt(2, source);

  const auto now = std::chrono::system_clock::now();
  std::map<int, std::string> descriptions;  // asked once per dictionary
  while (statement.step() == SQLITE_ROW) {
    DictionaryEntry entry = velmor::dictdata::readEntry(statement, now);
    auto description = descriptions.find(entry.source);
    if (description == descriptions.end()) {
      description = descriptions.emplace(entry.source, GetDescriptionForSourceId(entry.source)).first;
    }
    found[description->second].push_back(std::move(entry));
  }
  return found;
}

std::string DictionaryManager::GetDescriptionForSourceId(int sourceId) {
  Statement statement(db, "SELECT description FROM sources WHERE id = ?;");
  if (!statement.ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);
  statement.bindInt(1, sourceId);
  const int rc = statement.step();
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) velmor::dictdata::throwWithMessage("Error executing query: ", db);
  return statement.columnUtf8(0);
}

bool DictionaryManager::updateViewedTimestamp(int id) {
  Statement statement(db, "UPDATE dictionary SET viewed = CURRENT_TIMESTAMP WHERE id = ?");
  if (!statement.ok()) {
    log::Error(kDictionaryLog,
               log::Join("Failed to prepare update statement. Error: ", velmor::dictdata::dbMessage(db)));
    return false;
  }
  statement.bindInt(1, id);
  const bool done = statement.step() == SQLITE_DONE;
  if (!done) {
    log::Error(kDictionaryLog,
               log::Join("Failed to update timestamp for entry ", id, ". Error: ", velmor::dictdata::dbMessage(db)));
  }
  return done;
}

}  // namespace velmor::dictdata
