#include "userdict/WriteTransaction.h"

#include "userdict/SqliteStatement.h"

namespace velmor::userdict {

WriteTransaction::WriteTransaction(sqlite3* db) : m_db(db) {
  m_errorCode = execSql(m_db, "BEGIN IMMEDIATE TRANSACTION;", &m_error);
  m_open = m_errorCode == SQLITE_OK;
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
  execSql(m_db, "ROLLBACK;");
  m_open = false;
}

}  // namespace velmor::userdict
