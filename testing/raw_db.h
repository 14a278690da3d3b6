// A connection of its own to a database file, beside the store under test,
// for arranging and checking rows the store's interface does not show.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::testing {

class RawDb {
 public:
  // Opened on `path` with the store's `key` (none for a plain file), waiting
  // up to two seconds for another connection's lock.
  RawDb(const std::string& path, const std::optional<std::string>& key);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs SQL; a failure fails the test.
  void exec(const std::string& sql);
  // Holds the file's exclusive lock past the store's busy wait, until
  // releaseLock(). Readers are kept out only in rollback-journal mode; in
  // write-ahead-log mode only writers are.
  void lockOutOtherConnections();
  void releaseLock();
  // The first column of the first row: an integer (-1 without a row), or text
  // as UTF-8 ("<null>" for NULL, "<none>" without a row).
  std::int64_t integer(const std::string& sql);
  std::string text(const std::string& sql);
  // The first column of every row, as UTF-8 text ("<null>" for NULL).
  std::vector<std::string> column(const std::string& sql);
  sqlite3* get() { return m_db; }

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace velmor::testing
