/*
 * Tests a store's write lock by starting a write transaction and rolling it back, and checkpoints
 * the log over the same connection. While another connection holds a lock, busyWait and the retry
 * loop both report through noteWaiting, which runs the caller's callback at the first wait only.
 * The wait state sits in plain members, so calls on one object must not overlap.
 */
#include "userdict/StoreWriteLock.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreKeys.h"

namespace velmor::userdict {

StoreWriteLock::StoreWriteLock(std::string path) : m_path(std::move(path)) {}

StoreWriteLock::~StoreWriteLock() { close(); }

StoreWriteLock::Result StoreWriteLock::waitUntilWritable(const std::function<void()>& onWait) {
  if (!open()) return Result::Unavailable;
  m_waited = false;
  m_onWait = &onWait;
  // BEGIN IMMEDIATE asks for the write lock at once; a plain BEGIN would not take it before the
  // first write.
  int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // The busy handler is not asked in every locked case; wait here then.
  while ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
    noteWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  m_onWait = nullptr;
  if (rc != SQLITE_OK) {
    close();
    return Result::Unavailable;
  }
  sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return m_waited ? Result::Waited : Result::Free;
}

bool StoreWriteLock::foldWriteAheadLog() {
  if (!open()) return false;
  // With busyWait installed the checkpoint could wait on a reader without end, so a bounded wait
  // replaces it. A connection has one busy handler, so busyWait is put back below for
  // waitUntilWritable.
  setBusyWait(m_db, kBusyTimeoutMilliseconds);
  // A connection learns that the database keeps a log at its first read;
  // before that a checkpoint does nothing.
  const bool folded =
      execSql(m_db, "SELECT COUNT(*) FROM sqlite_master;") == SQLITE_OK &&
      sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
  sqlite3_busy_handler(m_db, &StoreWriteLock::busyWait, this);
  return folded;
}

std::uintmax_t StoreWriteLock::writeAheadLogBytes() const {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(m_path + "-wal", error);
  return error ? 0 : bytes;
}

int StoreWriteLock::busyWait(void* self, int) noexcept {
  static_cast<StoreWriteLock*>(self)->noteWaiting();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Nonzero makes SQLite try the lock again; 0 would end the wait with SQLITE_BUSY.
  return 1;
}

void StoreWriteLock::noteWaiting() {
  if (!m_waited && m_onWait != nullptr && *m_onWait) (*m_onWait)();
  m_waited = true;
}

bool StoreWriteLock::open() {
  if (m_db != nullptr) return true;
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. A failed open
  // can still leave a handle, hence the close.
  if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  KeyStoreConnection(m_db, m_path);
  sqlite3_busy_handler(m_db, &StoreWriteLock::busyWait, this);
  return true;
}

void StoreWriteLock::close() {
  sqlite3_close_v2(m_db);
  m_db = nullptr;
}

}  // namespace velmor::userdict
