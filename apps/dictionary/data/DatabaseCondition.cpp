#include "apps/dictionary/data/DatabaseCondition.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "userdict/StoreKeys.h"

namespace velmor::dictdata {

namespace {

namespace fs = std::filesystem;

// What the library leaves beside a database while a change is in progress.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Gives `from` the new name `to` only when nothing has that name (a hard
// link, then the old name removed): never replaces a file.
bool moveWithoutReplacing(const fs::path& from, const fs::path& to, std::error_code& error) {
  fs::create_hard_link(from, to, error);
  if (error == std::errc::file_exists) return false;
  if (error) {
    // A file system without hard links: the name was seen free just before.
    error.clear();
    fs::rename(from, to, error);
    return !error;
  }
  fs::remove(from, error);
  return !error;
}

}  // namespace

DatabaseCondition examineDictionaryDatabase(const std::string& path, const std::string& key, std::string* why) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return DatabaseCondition::Missing;
  if (!fs::is_regular_file(status)) {
    if (why) *why = "not a file";
    return DatabaseCondition::Unreadable;
  }
  if (fs::file_size(path, error) == 0 && !error) return DatabaseCondition::Empty;

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK && !key.empty()) rc = velmor::userdict::KeyConnection(db, path, key);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && why) *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  switch (rc & 0xFF) {
    case SQLITE_OK:
      return DatabaseCondition::Usable;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return DatabaseCondition::Damaged;
    default:
      return DatabaseCondition::Unreadable;
  }
}

std::string setAsideDamagedDatabase(const std::string& path) {
  const fs::path database(path);
  std::error_code error;
  for (int attempt = 1; attempt < 1000; ++attempt) {
    fs::path aside(path + ".damaged" + (attempt == 1 ? "" : "-" + std::to_string(attempt)));
    bool taken = fs::exists(fs::symlink_status(aside, error));
    for (const char* companion : kCompanions)
      taken = taken || fs::exists(fs::symlink_status(aside.string() + companion, error));
    if (taken) continue;
    if (!moveWithoutReplacing(database, aside, error)) {
      if (error == std::errc::file_exists) continue;
      throw std::runtime_error("Cannot move the damaged dictionary database aside: " + error.message());
    }
    // The journal belongs to the damaged file: left at the old name it would
    // be rolled back into the new database.
    for (const char* companion : kCompanions) {
      const fs::path from(path + companion);
      if (fs::exists(fs::symlink_status(from, error)) && !moveWithoutReplacing(from, aside.string() + companion, error))
        fs::remove(from, error);
    }
    return aside.string();
  }
  throw std::runtime_error("Cannot move the damaged dictionary database aside: too many damaged copies");
}

}  // namespace velmor::dictdata
