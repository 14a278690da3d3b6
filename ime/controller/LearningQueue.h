// Learning of committed words off the key path. A commit queues what it
// learns (the word, and the pair and triple it forms with the context); one
// worker thread writes the queue in order through a predictor of its own (its
// own engine handle and store connection), so a key never waits for the disk
// and predictions go on meanwhile. A write that fails while another program
// holds the store's write lock is written again once the lock is free,
// however long that takes: no learned word is dropped for a lock.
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

#include "ime/controller/Predictor.h"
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

class LearningQueue {
 public:
  // Opens the worker's own predictor, on the worker thread at its first job
  // (null when it cannot; the job's writes then fail and are logged).
  using PredictorOpener = std::function<std::shared_ptr<Predictor>()>;

  LearningQueue(PredictorOpener openPredictor, std::unique_ptr<StoreWriteLockWaiter> lockWaiter);
  // Writes everything still queued, then stops the worker.
  ~LearningQueue();
  LearningQueue(const LearningQueue&) = delete;
  LearningQueue& operator=(const LearningQueue&) = delete;

  // Queues a job; never waits for the store.
  void enqueue(LearningJob job);
  // Waits until every job queued so far is written, at most `limit` (no
  // limit: as long as it takes). True when the queue was drained.
  bool drain(std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // Jobs queued or being written.
  std::size_t pending() const;

 private:
  enum class Outcome { Done, Failed };
  void run();
  void write(const LearningJob& job);
  Outcome attempt(const std::function<void(Predictor&)>& call);

  PredictorOpener m_openPredictor;
  std::unique_ptr<StoreWriteLockWaiter> m_lockWaiter;
  std::shared_ptr<Predictor> m_predictor;  // the worker's; used on the worker thread only

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<LearningJob> m_jobs;
  std::size_t m_writing = 0;
  bool m_stopping = false;
  std::thread m_worker;
};

}  // namespace velmor::ime
