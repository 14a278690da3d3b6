#include "ime/controller/StoreWriteLock.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "ime/log/InputMethodLog.h"
#include "userdict/DatabaseKey.h"

namespace velmor::ime {
namespace {

class SqliteWriteLockWaiter final : public StoreWriteLockWaiter {
 public:
  explicit SqliteWriteLockWaiter(std::string path) : path_(std::move(path)) {}
  ~SqliteWriteLockWaiter() override { Close(); }

  Result WaitUntilWritable() override {
    if (!Open()) return Result::Unavailable;
    waited_ = false;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The busy handler is not asked in every locked case; wait here then.
    while ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
      NoteWaiting();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
      Close();
      return Result::Unavailable;
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (waited_) Log("Learning goes on: the user dictionary's write lock is free again", {}, LogType::Info);
    return waited_ ? Result::Waited : Result::Free;
  }

 private:
  // Waits as long as it takes: the caller is the learning worker, never a key.
  static int BusyWait(void* self, int) noexcept {
    static_cast<SqliteWriteLockWaiter*>(self)->NoteWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
  }

  void NoteWaiting() {
    if (!waited_) Log("Learning waits for the user dictionary's write lock", {}, LogType::Info);
    waited_ = true;
  }

  bool Open() {
    if (db_ != nullptr) return true;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      Close();
      return false;
    }
    const std::string key = userdict::databaseKey();
    sqlite3_key(db_, key.data(), static_cast<int>(key.size()));
    sqlite3_busy_handler(db_, &BusyWait, this);
    return true;
  }

  void Close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  bool waited_ = false;
};

}  // namespace

std::unique_ptr<StoreWriteLockWaiter> MakeStoreWriteLockWaiter(std::string path) {
  return std::make_unique<SqliteWriteLockWaiter>(std::move(path));
}

}  // namespace velmor::ime
