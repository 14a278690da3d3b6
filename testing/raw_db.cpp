/*
 * Wraps one SQLite connection and reports failed opens, statements and preparations as test
 * failures without stopping the test. The text lookup goes through the column lookup, so it steps
 * through every row even though it returns the first. The lock pair is an open transaction on this
 * same connection.
 */
#include "testing/raw_db.h"

#include <gtest/gtest.h>

namespace velmor::testing {

RawDb::RawDb(const std::string& path, const std::optional<std::string>& key) {
  EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
  // The key must be set before the first statement, since opening alone does not yet read the
  // file.
  if (key) sqlite3_key(m_db, key->data(), static_cast<int>(key->size()));
  sqlite3_busy_timeout(m_db, 2000);
}

RawDb::~RawDb() { sqlite3_close_v2(m_db); }

void RawDb::exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
  sqlite3_free(message);
}

void RawDb::lockOutOtherConnections() { exec("BEGIN EXCLUSIVE"); }

// Ends the transaction, so anything this connection wrote while holding the lock is undone.
void RawDb::releaseLock() { exec("ROLLBACK"); }

std::int64_t RawDb::integer(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  std::int64_t value = -1;
  // A NULL in the row reads as 0; -1 stays only when the step gives no row.
  if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

std::string RawDb::text(const std::string& sql) {
  const std::vector<std::string> values = column(sql);
  return values.empty() ? "<none>" : values.front();
}

std::vector<std::string> RawDb::column(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  std::vector<std::string> values;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(statement, 0);
    values.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
  }
  sqlite3_finalize(statement);
  return values;
}

}  // namespace velmor::testing
