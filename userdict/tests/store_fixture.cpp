#include "userdict/tests/store_fixture.h"

#include "shared/text/StringConvert.h"
#include "userdict/DatabaseKey.h"

namespace velmor::userdict::testing {

RawDb::RawDb(const std::string& path) {
  EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
  const std::string key = databaseKey();
  sqlite3_key(m_db, key.data(), static_cast<int>(key.size()));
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

void RawDb::releaseLock() { exec("ROLLBACK"); }

std::int64_t RawDb::integer(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  std::int64_t value = -1;
  if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

std::string RawDb::text(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  std::string value = "<none>";
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(statement, 0);
    value = t ? reinterpret_cast<const char*>(t) : "<null>";
  }
  sqlite3_finalize(statement);
  return value;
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

void StoreTest::SetUp() {
  m_path = TestFile("kivrauser.data");
  ASSERT_TRUE(m_store.initialize(m_path));
}

void StoreTest::useRollbackJournal() {
  m_raw.reset();  // the store's connection must be the only one to switch
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(QuorinUserDictionaryTestAccess::connection(m_store), "PRAGMA journal_mode=DELETE", -1,
                               &statement, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "delete");
  sqlite3_finalize(statement);
}

RawDb& StoreTest::raw() {
  if (!m_raw) m_raw = std::make_unique<RawDb>(m_path);
  return *m_raw;
}

std::int64_t StoreTest::wordInteger(const std::string& column, const std::wstring& word) {
  return raw().integer("SELECT " + column + " FROM words WHERE word = '" + U8(word) + "'");
}

std::string U8(const std::wstring& text) { return text::wstring_to_string(text); }

std::string TestFile(const std::string& name) { return (TestRoot() / name).string(); }

std::string WriteTestFile(const std::string& name, const std::string& bytes) {
  WriteFile(TestFile(name), bytes);
  return TestFile(name);
}

}  // namespace velmor::userdict::testing
