/*
 * Runs BEGIN IMMEDIATE, COMMIT and ROLLBACK on one connection, with m_open deciding what may still
 * run. A successful begin() sets it and commit() or rollback() clears it, so the destructor's
 * rollback does nothing after either.
 */
#include "userdict/WriteTransaction.h"

#include <chrono>
#include <thread>

#include "userdict/SqliteStatement.h"

namespace velmor::userdict {

WriteTransaction::WriteTransaction(sqlite3* db) : m_db(db) { begin(); }

// Extended result codes keep the primary code in their low byte: SQLITE_BUSY_RECOVERY, 261, masked
// with 0xFF gives 5, SQLITE_BUSY.
WriteTransaction::WriteTransaction(sqlite3* db, WaitForLock) : m_db(db) {
  // The busy handler is not asked in every locked case; a short pause keeps
  // those tries from spinning.
  while (!begin() && ((m_errorCode & 0xFF) == SQLITE_BUSY || (m_errorCode & 0xFF) == SQLITE_LOCKED)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool WriteTransaction::begin() {
  m_errorCode = execSql(m_db, "BEGIN IMMEDIATE TRANSACTION;", &m_error);
  m_open = m_errorCode == SQLITE_OK;
  return m_open;
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::commit() {
  if (!m_open) return false;
  m_errorCode = execSql(m_db, "COMMIT;", &m_error);
  if (m_errorCode != SQLITE_OK) {
    rollback();
    return false;
  }
  m_open = false;
  return true;
}

void WriteTransaction::rollback() {
  if (!m_open) return;
  // Runs without m_error, so the message of a failed COMMIT survives.
  execSql(m_db, "ROLLBACK;");
  m_open = false;
}

}  // namespace velmor::userdict
