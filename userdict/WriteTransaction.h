// A write transaction on the store's connection that is rolled back unless it
// is committed. It begins IMMEDIATE: it takes the write lock at once (waiting
// through the busy handler), so the writes inside it never fail half-way on
// the other program's lock.
#pragma once

#include <sqlite3.h>

#include <string>

namespace velmor::userdict {

class WriteTransaction {
 public:
  explicit WriteTransaction(sqlite3* db);
  // Waits for another connection's write lock as long as that connection
  // holds it (each try waits the busy timeout), then begins. For work that
  // runs on a thread of its own and must not give up on a lock, such as an
  // import. Any other failure to begin ends the wait.
  struct WaitForLock {};
  WriteTransaction(sqlite3* db, WaitForLock);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  // False when the transaction could not begin; error() and errorCode() tell
  // why.
  bool began() const { return m_open; }
  // Commits; on failure rolls back, keeps the message and answers false.
  bool commit();
  // Rolls back now (nothing when not open).
  void rollback();
  const std::string& error() const { return m_error; }
  // The library's result code of the failed begin or commit (0 when none).
  int errorCode() const { return m_errorCode; }

 private:
  bool begin();

  sqlite3* m_db;
  bool m_open = false;
  std::string m_error;
  int m_errorCode = 0;
};

}  // namespace velmor::userdict
