#include "ime/controller/StoreWriteLock.h"

#include "ime/log/InputMethodLog.h"

namespace velmor::ime {
namespace {

// The store's own write lock, with the learning worker's log lines.
class UserDictionaryLockWaiter final : public StoreWriteLockWaiter {
 public:
  explicit UserDictionaryLockWaiter(std::string path) : m_lock(std::move(path)) {}

  Result WaitUntilWritable() override {
    const Result result =
        m_lock.waitUntilWritable([] { Log("Learning waits for the user dictionary's write lock", {}, LogType::Info); });
    if (result == Result::Waited) {
      Log("Learning goes on: the user dictionary's write lock is free again", {}, LogType::Info);
    }
    return result;
  }

  void FoldWriteAheadLog() override {
    if (!m_lock.foldWriteAheadLog())
      Log("The user dictionary's write-ahead log could not be folded back", {}, LogType::Info);
  }

 private:
  userdict::StoreWriteLock m_lock;
};

}  // namespace

std::unique_ptr<StoreWriteLockWaiter> MakeStoreWriteLockWaiter(std::string path) {
  return std::make_unique<UserDictionaryLockWaiter>(std::move(path));
}

}  // namespace velmor::ime
