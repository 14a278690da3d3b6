#include "userdict/SqliteStatement.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "shared/text/StringConvert.h"

namespace velmor::userdict {
namespace {

// Called by the library on the thread that runs the blocked statement, with
// count 0 at the first retry of each wait. No exception leaves it.
int busyWait(void* timeout, int count) noexcept {
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point start;
  const Clock::time_point now = Clock::now();
  if (count == 0) start = now;
  if (now - start >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeout))) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

}  // namespace

void setBusyWait(sqlite3* db, int milliseconds) {
  sqlite3_busy_handler(db, &busyWait, reinterpret_cast<void*>(static_cast<std::intptr_t>(milliseconds)));
}

void useWriteAheadLog(sqlite3* db) { sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); }

std::string dbMessage(sqlite3* db) {
  if (db == nullptr) return "no database connection";
  const char* message = sqlite3_errmsg(db);
  return message ? message : "";
}

int execSql(sqlite3* db, const char* sql, std::string* error) {
  if (db == nullptr) {
    if (error) *error = dbMessage(db);
    return SQLITE_MISUSE;
  }
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK && error) *error = message ? message : dbMessage(db);
  sqlite3_free(message);
  return rc;
}

std::u16string columnText16(sqlite3_stmt* statement, int column) {
  // Read as the UTF-8 the stores keep and converted here: the library's own
  // conversion to UTF-16 turns U+FFFE and U+FFFF into U+FFFD.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return text::utf8ToUtf16Lenient(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))));
}

Statement::Statement(sqlite3* db, const char* sql) : m_db(db) {
  if (m_db == nullptr) return;
  if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

int Statement::bindText16(int index, const std::u16string& text) {
  // Bound as UTF-8: the library reads a leading U+FEFF or U+FFFE of UTF-16
  // text, whichever byte order it is given, as a byte-order mark, and drops
  // it or swaps the bytes of the rest.
  return bindUtf8(index, text::utf16ToUtf8Lenient(text));
}

int Statement::bindWide(int index, const std::wstring& text) {
  return bindText16(index, text::wstringToU16string(text));
}

int Statement::bindUtf8(int index, const std::string& text) {
  return sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int Statement::bindInt(int index, int value) { return sqlite3_bind_int(m_stmt, index, value); }

int Statement::bindInt64(int index, std::int64_t value) { return sqlite3_bind_int64(m_stmt, index, value); }

int Statement::bindNull(int index) { return sqlite3_bind_null(m_stmt, index); }

int Statement::step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }

int Statement::columnInt(int column) const { return sqlite3_column_int(m_stmt, column); }

std::int64_t Statement::columnInt64(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool Statement::columnIsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

std::string Statement::columnUtf8(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
}

int Statement::finalize() {
  const int rc = sqlite3_finalize(m_stmt);
  m_stmt = nullptr;
  return rc;
}

}  // namespace velmor::userdict
