/*
 * Puts the user dictionary's own write lock behind the interface the learning worker uses, and
 * logs waits and failed folds.
 */
#include "ime/controller/StoreWriteLock.h"

#include "ime/controller/ControllerLog.h"

namespace velmor::ime {
namespace {

// The store's own write lock, with the learning worker's log lines.
class UserDictionaryLockWaiter final : public StoreWriteLockWaiter {
 public:
  explicit UserDictionaryLockWaiter(std::string path) : m_lock(std::move(path)) {}

  Result WaitUntilWritable() override {
    const Result result =
        m_lock.waitUntilWritable([] { log::Info(kImeLog, "Learning waits for the user dictionary's write lock"); });
    // Only a wait that ended gets this line; Free and Unavailable are told apart by the returned
    // result alone.
    if (result == Result::Waited) {
      log::Info(kImeLog, "Learning goes on: the user dictionary's write lock is free again");
    }
    return result;
  }

  // A failed fold is logged and reported, not tried again here.
  bool FoldWriteAheadLog() override {
    if (m_lock.foldWriteAheadLog()) return true;
    log::Info(kImeLog, "The user dictionary's write-ahead log could not be folded back");
    return false;
  }

  std::uintmax_t WriteAheadLogBytes() override { return m_lock.writeAheadLogBytes(); }

 private:
  // Owned by the waiter, so it lives exactly as long as the waiter does.
  userdict::StoreWriteLock m_lock;
};

}  // namespace

std::unique_ptr<StoreWriteLockWaiter> MakeStoreWriteLockWaiter(std::string path) {
  return std::make_unique<UserDictionaryLockWaiter>(std::move(path));
}

}  // namespace velmor::ime
