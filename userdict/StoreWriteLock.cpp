#include "userdict/StoreWriteLock.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "userdict/DatabaseKey.h"

namespace velmor::userdict {

StoreWriteLock::StoreWriteLock(std::string path) : path_(std::move(path)) {}

StoreWriteLock::~StoreWriteLock() { close(); }

StoreWriteLock::Result StoreWriteLock::waitUntilWritable(const std::function<void()>& onWait) {
  if (!open()) return Result::Unavailable;
  waited_ = false;
  onWait_ = &onWait;
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // The busy handler is not asked in every locked case; wait here then.
  while ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
    noteWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  onWait_ = nullptr;
  if (rc != SQLITE_OK) {
    close();
    return Result::Unavailable;
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return waited_ ? Result::Waited : Result::Free;
}

int StoreWriteLock::busyWait(void* self, int) noexcept {
  static_cast<StoreWriteLock*>(self)->noteWaiting();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return 1;
}

void StoreWriteLock::noteWaiting() {
  if (!waited_ && onWait_ != nullptr && *onWait_) (*onWait_)();
  waited_ = true;
}

bool StoreWriteLock::open() {
  if (db_ != nullptr) return true;
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  const std::string key = databaseKey();
  sqlite3_key(db_, key.data(), static_cast<int>(key.size()));
  sqlite3_busy_handler(db_, &StoreWriteLock::busyWait, this);
  return true;
}

void StoreWriteLock::close() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace velmor::userdict
