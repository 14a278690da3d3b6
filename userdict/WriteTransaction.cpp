#include "userdict/WriteTransaction.h"

#include "userdict/SqliteStatement.h"

namespace velmor::userdict {

WriteTransaction::WriteTransaction(sqlite3* db) : m_db(db) {
  m_open = execSql(m_db, "BEGIN IMMEDIATE TRANSACTION;", &m_error) == SQLITE_OK;
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::commit() {
  if (!m_open) return false;
  if (execSql(m_db, "COMMIT;", &m_error) != SQLITE_OK) {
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
