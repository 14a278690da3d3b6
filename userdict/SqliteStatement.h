// Small helpers over the SQLite interface for the store's own files: a
// prepared statement that finalises itself, typed binds, one-shot execution
// and the connection's message. Not part of the store's public interface.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace velmor::userdict {

// The connection's last error message; "no database connection" without one.
std::string dbMessage(sqlite3* db);

// Runs SQL text with the library's one-shot execute call. On failure stores
// the library's message in *error (when given) and returns the result code.
int execSql(sqlite3* db, const char* sql, std::string* error = nullptr);

// Makes a statement that meets another connection's lock retry in short,
// even steps for up to `milliseconds` before it fails with "database is
// locked". (Short retries give a waiting writer a fair chance between the
// other program's back-to-back writes.)
void setBusyWait(sqlite3* db, int milliseconds);

// Puts the database file in write-ahead-log mode (kept in the file, so every
// connection of either program then uses it). A commit then appends only the
// pages it changed and syncs once, instead of journalling every page it is
// about to change: learning a typed word costs a third of the time, and the
// other program's readers no longer hold up a writer. Failing to switch (a
// read-only file, another connection mid-transaction) leaves the file in its
// rollback-journal mode, which works the same, only slower.
void useWriteAheadLog(sqlite3* db);

// The column's text as UTF-16, every character as stored (a U+FEFF or
// U+FFFE included); bytes that are not well-formed UTF-8 read as U+FFFD. NULL
// gives the empty string.
std::u16string columnText16(sqlite3_stmt* statement, int column);

// One prepared statement, finalised when the object goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  Statement(sqlite3* db, const std::string& sql) : Statement(db, sql.c_str()) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // False when the statement could not be prepared (or there is no connection).
  bool ok() const { return m_stmt != nullptr; }
  sqlite3_stmt* get() const { return m_stmt; }

  // Binds (1-based parameter index); each returns the library's result code.
  // UTF-16 text is stored exactly as given (as UTF-8, the stores' encoding),
  // a leading U+FEFF or U+FFFE included; an unpaired surrogate, which no
  // stored text can hold, is bound as U+FFFD. Wide text is converted
  // strictly to UTF-16 (the conversion may throw).
  int bindText16(int index, const std::u16string& text);
  int bindWide(int index, const std::wstring& text);
  int bindUtf8(int index, const std::string& text);
  int bindInt(int index, int value);
  int bindInt64(int index, std::int64_t value);
  int bindNull(int index);

  int step();
  int columnInt(int column) const;
  std::int64_t columnInt64(int column) const;
  bool columnIsNull(int column) const;
  // The column's text as stored, without conversion; NULL gives the empty
  // string.
  std::string columnUtf8(int column) const;
  std::u16string columnText16(int column) const { return userdict::columnText16(m_stmt, column); }

  // Finalises now and returns the library's result code of the finalisation.
  int finalize();

  std::string message() const { return dbMessage(m_db); }

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace velmor::userdict
