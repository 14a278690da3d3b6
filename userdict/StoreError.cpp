/*
 * Sorts SQLite result codes into storage failures, thrown as StoreError, and the rest, thrown as
 * plain runtime_error.
 */
#include "userdict/StoreError.h"

#include <sqlite3.h>

#include <cerrno>

namespace velmor::userdict {

const int kStoreNotOpen = SQLITE_CANTOPEN;

bool StoreError::locked() const {
  // The low byte holds the primary code: SQLITE_BUSY_SNAPSHOT, 517, masks to 5, which is
  // SQLITE_BUSY.
  const int primary = m_code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isStorageFailure(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

// Reads the connection's latest error state, so call it before another call on db replaces that.
bool outOfSpace(sqlite3* db) {
  if (db == nullptr) return false;
  if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_FULL) return true;
  const int error = sqlite3_system_errno(db);
  return error == ENOSPC || error == EDQUOT;
}

void raiseStoreFailure(int code, const std::string& message) {
  if (isStorageFailure(code)) throw StoreError(code, message);
  throw std::runtime_error(message);
}

}  // namespace velmor::userdict
