#include "userdict/tests/store_fixture.h"

#include <ctime>

#include "shared/text/StringConvert.h"
#include "userdict/DatabaseKey.h"

namespace velmor::userdict::testing {

RawDb::RawDb(const std::string& path) : velmor::testing::RawDb(path, databaseKey()) {}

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

bool StoreTest::madeSince(std::int64_t stamp, std::int64_t since) {
  // std::time reads a coarse clock that can be a tick behind the library's
  // as a second turns: a second of room on each side.
  return since - 1 <= stamp && stamp <= static_cast<std::int64_t>(std::time(nullptr)) + 1;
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
