// Waiting for the store's write lock from outside the store. A store object
// gives up on a lock held by another program after a short busy timeout and
// reports the write as failed, which says nothing about why; a caller that may
// wait (the input method's learning worker, on its own thread) asks here
// whether the store was locked, waiting until the lock is free. The lock has
// its own connection to the database, opened under the store's key at the
// first wait. The same connection folds the write-ahead log back for the
// worker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct sqlite3;

namespace velmor::userdict {

class StoreWriteLock {
 public:
  enum class Result {
    Free,         // the write lock was free at once: a failed write was refused, not locked out
    Waited,       // another connection held the lock; it has been released now
    Unavailable,  // the database could not be opened or locked for another reason
  };

  explicit StoreWriteLock(std::string path);
  ~StoreWriteLock();
  StoreWriteLock(const StoreWriteLock&) = delete;
  StoreWriteLock& operator=(const StoreWriteLock&) = delete;

  // Blocks until the write lock can be taken, takes it and gives it back.
  // `onWait` is called once, when the lock turns out to be held by another
  // connection.
  Result waitUntilWritable(const std::function<void()>& onWait);

  // Folds the write-ahead log back into the database and empties the log's
  // file, waiting for the other connections' readers and writers no longer
  // than a store does for a lock. False when it could not; the log then stays
  // until the next fold or the library's own checkpoint.
  bool foldWriteAheadLog();
  // The size of the write-ahead log's file in bytes (0 when there is none).
  std::uintmax_t writeAheadLogBytes() const;

 private:
  // Waits as long as it takes: the caller waits on its own thread.
  static int busyWait(void* self, int) noexcept;
  void noteWaiting();
  bool open();
  void close();

  std::string m_path;
  sqlite3* m_db = nullptr;
  bool m_waited = false;
  const std::function<void()>* m_onWait = nullptr;
};

}  // namespace velmor::userdict
