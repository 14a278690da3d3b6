// Waiting for the user dictionary's write lock. The engine's store gives up
// on a lock held by another program after a short busy timeout and reports
// the write as failed, which says nothing about why; the learning worker then
// asks here whether the store was locked, waiting (on its own thread) until
// the lock is free, and writes again. Its connection also folds the log back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "userdict/StoreWriteLock.h"

namespace velmor::ime {

class StoreWriteLockWaiter {
 public:
  // Free, Waited or Unavailable, as the store's own write lock answers.
  using Result = userdict::StoreWriteLock::Result;
  virtual ~StoreWriteLockWaiter() = default;
  // Blocks until the write lock can be taken, takes it and gives it back.
  virtual Result WaitUntilWritable() = 0;
  // Folds the store's write-ahead log back into the database (after a burst
  // of learning, and when a write failed), so that the log's file stays
  // small and gives back the space it held. False when it could not be
  // (another connection still reads from the log).
  virtual bool FoldWriteAheadLog() = 0;
  // The size of the write-ahead log's file in bytes (0 when there is none).
  virtual std::uintmax_t WriteAheadLogBytes() = 0;
};

// The waiter over the user dictionary database at `path`: the store's own
// write lock (userdict/StoreWriteLock.h), which opens and keys the database.
std::unique_ptr<StoreWriteLockWaiter> MakeStoreWriteLockWaiter(std::string path);

}  // namespace velmor::ime
