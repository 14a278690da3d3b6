#include "userdict/WriteTransaction.h"

#include "userdict/SqliteStatement.h"

namespace velmor::userdict {

WriteTransaction::WriteTransaction(sqlite3* db) : db_(db) {
  open_ = execSql(db_, "BEGIN IMMEDIATE TRANSACTION;", &error_) == SQLITE_OK;
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::commit() {
  if (!open_) return false;
  if (execSql(db_, "COMMIT;", &error_) != SQLITE_OK) {
    rollback();
    return false;
  }
  open_ = false;
  return true;
}

void WriteTransaction::rollback() {
  if (!open_) return;
  execSql(db_, "ROLLBACK;");
  open_ = false;
}

}  // namespace velmor::userdict
