// Learning of committed words off the key path. A commit queues what it
// learns (the word, and the pair and triple it forms with the context); one
// worker thread writes the queue in order through a predictor of its own (its
// own engine handle and store connection), so a key never waits for the disk
// and predictions go on meanwhile.
//
// A job is one write of the store: its word, pair and triple are stored
// together, with one commit, or not at all. No learned word is dropped because
// the store cannot take it at the moment: a write that meets another
// program's write lock is written again once the lock is free, however long
// that takes; a write the store cannot do for another reason (disk full, file
// damaged or not open) keeps its job and every later one in memory, and the
// worker tries again every retry interval, opening the store anew, until the
// store takes them. A job that was not written is written whole later, so
// nothing is counted twice. Only a part the store refuses (not a word it
// stores) is dropped.
//
// The store's write-ahead log is folded back into the database (its file
// emptied) after a burst of learning (the queue empty for the fold delay), as
// soon as it has grown past a bound in the middle of a long burst, when a
// write fails for another reason than the lock (the write is then tried once
// more: on a nearly full disk the log is often what fills it), and before
// each retry of kept jobs; also once the queue is idle after another
// connection's write it is told of. So the log never grows without bound, and
// once space returns the kept words are written. A fold at a burst's end that
// could not be done (another connection still read from the log, on a busy
// machine) is tried again after the fold delay, a few times.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ime/controller/PredictionEngine.h"
#include "ime/controller/StoreWriteLock.h"

namespace velmor::ime {

// What one commit learns: the word (with its keep level) and, when asked, the
// pair after `lastWord` and the triple after `earlierWord lastWord`.
struct LearningJob {
  std::u16string word;
  std::int32_t keep = 0;
  bool trusted = false;
  std::u16string lastWord;
  std::u16string earlierWord;
  bool learnPair = false;
  bool learnTriple = false;
};

struct LearningQueueOptions {
  // How often the worker tries again while the store cannot be written.
  std::chrono::milliseconds retryInterval{10000};
  // How long the queue stays empty after a write before the burst counts as
  // over and the write-ahead log is folded back.
  std::chrono::milliseconds foldDelay{2000};
  // The write-ahead log is folded back as soon as it holds more than this
  // many bytes after a write, also in the middle of a burst.
  std::uintmax_t maxLogBytes = 1 << 20;
  // How long a queued job waits before the worker writes it. A word is
  // queued while its key (the space that ends it) is being answered, and the
  // application sends the key's release as soon as it has that answer: the
  // store's write (encryption and disk) comes after both have gone, so
  // neither waits for the disk. Draining and stopping write at once.
  std::chrono::milliseconds writeDelay{10};
  // Jobs kept while the store cannot be written; later ones are dropped.
  std::size_t maxHeldJobs = 50000;
  // Called on the worker thread when a write could not be done, even after
  // folding the log back, and the jobs are kept (once, until a write
  // succeeds again), and once the last of the jobs kept meanwhile is
  // written: the trouble is over for the person only when every word that
  // waited is stored.
  std::function<void()> onHeld;
  std::function<void()> onWritable;
};

class LearningQueue {
 public:
  // Opens the worker's own predictor, on the worker thread at its first job
  // and again after the store could not be written (a failure to open keeps
  // the jobs, as a write the store cannot do does).
  using PredictorOpener = std::function<std::shared_ptr<PredictionEngine>()>;

  LearningQueue(PredictorOpener openPredictor, std::unique_ptr<StoreWriteLockWaiter> lockWaiter,
                LearningQueueOptions options = {});
  // finish(), when it has not been called.
  ~LearningQueue();
  LearningQueue(const LearningQueue&) = delete;
  LearningQueue& operator=(const LearningQueue&) = delete;

  // Writes everything still queued, then stops the worker. Jobs the store
  // still cannot take then get one more try and are given up: their words
  // are returned, in the order they were typed. Jobs queued after this are
  // not written.
  std::vector<std::u16string> finish();

  // Queues a job; never waits for the store.
  void enqueue(LearningJob job);
  // Waits until every job queued so far is written, at most `limit` (no
  // limit: as long as it takes). True when the queue was drained; false at
  // once while the jobs are kept because the store cannot be written.
  bool drain(std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // Jobs queued or being written.
  std::size_t pending() const;
  // Their words, in the order they were typed.
  std::vector<std::u16string> pendingWords() const;
  // Whether jobs are kept because the store cannot be written.
  bool held() const;
  // The store was written by another connection of this process (the
  // shared predictor opening it rewrites a row): its write-ahead log is
  // folded back once the queue has been idle for the fold delay, as after a
  // burst of learning.
  void foldWhenIdle();

 private:
  enum class Outcome { Done, Refused, Held };
  struct Queued {
    LearningJob job;
    std::chrono::steady_clock::time_point due;  // written from then on
    std::uint64_t number = 0;                   // in the order queued
  };
  void run();
  // Waits for work; false when the worker should stop.
  bool waitForWork(std::unique_lock<std::mutex>& lock);
  // Writes the job; false when it is held.
  bool write(const LearningJob& job);
  Outcome attempt(const std::function<void(PredictionEngine&)>& call);
  void setHeld(bool held);
  // Whether the log was folded back.
  bool fold();

  PredictorOpener m_openPredictor;
  std::unique_ptr<StoreWriteLockWaiter> m_lockWaiter;
  LearningQueueOptions m_options;
  std::shared_ptr<PredictionEngine> m_predictor;  // the worker's; used on the worker thread only
  bool m_foldDue = false;                         // worker thread only
  int m_failedFolds = 0;                          // worker thread only: in a row, at a burst's end
  bool m_finalTry = false;                        // worker thread only: kept jobs tried once more at the end
  // Worker thread only: writing works again after jobs were kept; the
  // trouble is over once the job numbered `m_lastKept` is written.
  bool m_recovering = false;
  std::uint64_t m_lastKept = 0;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<Queued> m_jobs;
  std::uint64_t m_queued = 0;  // jobs queued so far: the next one's number
  std::size_t m_writing = 0;
  std::u16string m_writingWord;  // the word of the job being written
  bool m_held = false;           // written by the worker thread only, under the mutex
  bool m_droppedWhileHeld = false;
  bool m_foldAsked = false;  // by foldWhenIdle
  bool m_stopping = false;
  bool m_finished = false;
  int m_draining = 0;  // callers of drain() waiting: the write delay is skipped
  std::thread m_worker;
};

}  // namespace velmor::ime
