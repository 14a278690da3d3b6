// Waiting for the user dictionary's write lock. The engine's store gives up
// on a lock held by another program after a short busy timeout and reports
// the write as failed, which says nothing about why; the learning worker then
// asks here whether the store was locked, waiting (on its own thread) until
// the lock is free, and writes again.
#pragma once

#include <memory>
#include <string>

namespace velmor::ime {

class StoreWriteLockWaiter {
 public:
  enum class Result {
    Free,         // the write lock was free at once: a failed write was refused, not locked out
    Waited,       // another connection held the lock; it has been released now
    Unavailable,  // the database could not be opened or locked for another reason
  };
  virtual ~StoreWriteLockWaiter() = default;
  // Blocks until the write lock can be taken, takes it and gives it back.
  virtual Result WaitUntilWritable() = 0;
};

// The waiter over the user dictionary database at `path`: the store's own
// write lock (userdict/StoreWriteLock.h), which opens and keys the database.
std::unique_ptr<StoreWriteLockWaiter> MakeStoreWriteLockWaiter(std::string path);

}  // namespace velmor::ime
