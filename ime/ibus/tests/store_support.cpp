/*
 * Reads and fills the user dictionary's SQLite store from outside the engine, and describes the
 * files around it. StoredWords and FillBlacklist each open their own keyed connection through Open
 * and close it before returning, so no handle or lock outlives a call. The other functions look
 * only at paths and file sizes and need no key.
 */
#include "ime/ibus/tests/store_support.h"

#include <sqlite3.h>

#include <system_error>

#include "userdict/DatabaseKey.h"

namespace velmor::ime::ibus::testing {
namespace fs = std::filesystem;
namespace {

// The store at `path` opened with its key, or none.
sqlite3* Open(const fs::path& path, int flags) {
  std::error_code error;
  if (!fs::exists(path, error)) return nullptr;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must be closed too.
    sqlite3_close(db);
    return nullptr;
  }
  const std::string key = userdict::databaseKey();
  // The key has to come before the first statement. A wrong one shows only when a statement reads
  // the store.
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  sqlite3_busy_timeout(db, 2000);
  return db;
}

}  // namespace

fs::path UserDictionaryIn(const fs::path& dataHome) {
  return dataHome / "group.com.velmor.kivra" / "Library" / "Application Support" / "kivrauser.data";
}

std::vector<std::string> StoredWords(const fs::path& path) {
  std::vector<std::string> words;
  sqlite3* db = Open(path, SQLITE_OPEN_READONLY);
  if (!db) return words;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT word FROM words", -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW)
      words.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  // Still null when the prepare failed, which finalize accepts.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return words;
}

bool WriteAheadLogFolded(const fs::path& path) {
  const fs::path log = path.string() + "-wal";
  std::error_code error;
  return fs::exists(log, error) && fs::file_size(log, error) == 0 && !error;
}

bool FillBlacklist(const fs::path& path, int entries) {
  sqlite3* db = Open(path, SQLITE_OPEN_READWRITE);
  if (!db) return false;
  // With `entries` 5 and 3 rows present, n counts 1 to 5 and LIMIT 2 adds filler1 and filler2. MAX
  // keeps an overfull table at LIMIT 0, as SQLite takes a negative limit for none.
  const std::string fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                           std::to_string(entries) +
                           ") INSERT INTO blacklist (word) SELECT 'filler' || i FROM n "
                           "LIMIT MAX(0, " +
                           std::to_string(entries) + " - (SELECT COUNT(*) FROM blacklist))";
  const bool filled = sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return filled;
}

std::string DescribeFolder(const fs::path& folder) {
  std::string text;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from `error`, so a file that vanishes during the walk does not end it.
    std::error_code sizeError;
    const std::uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
    text += "  " + it->path().lexically_relative(folder).string() + " " + std::to_string(size) + "\n";
  }
  const fs::space_info space = fs::space(folder, error);
  return text + "  room left: " + (error ? std::string("unknown") : std::to_string(space.available)) + "\n";
}

}  // namespace velmor::ime::ibus::testing
