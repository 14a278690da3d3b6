#include "ime/controller/LearningQueue.h"

#include "ime/controller/ControllerLog.h"

namespace velmor::ime {

LearningQueue::LearningQueue(PredictorOpener openPredictor, std::unique_ptr<StoreWriteLockWaiter> lockWaiter)
    : m_openPredictor(std::move(openPredictor)), m_lockWaiter(std::move(lockWaiter)) {
  m_worker = std::thread([this] { run(); });
}

LearningQueue::~LearningQueue() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_worker.join();
}

void LearningQueue::enqueue(LearningJob job) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

bool LearningQueue::drain(std::optional<std::chrono::milliseconds> limit) {
  std::unique_lock lock(m_mutex);
  const auto drained = [this] { return m_jobs.empty() && m_writing == 0; };
  if (!limit) {
    m_idle.wait(lock, drained);
    return true;
  }
  return m_idle.wait_for(lock, *limit, drained);
}

std::size_t LearningQueue::pending() const {
  std::lock_guard lock(m_mutex);
  return m_jobs.size() + m_writing;
}

void LearningQueue::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_jobs.empty()) return;  // stopping, and everything is written
    LearningJob job = std::move(m_jobs.front());
    m_jobs.pop_front();
    ++m_writing;
    lock.unlock();
    write(job);
    lock.lock();
    --m_writing;
    if (m_jobs.empty() && m_writing == 0) m_idle.notify_all();
  }
}

LearningQueue::Outcome LearningQueue::attempt(const std::function<void(Predictor&)>& call) {
  for (int tries = 0;; ++tries) {
    if (!m_predictor && m_openPredictor) {
      try {
        m_predictor = m_openPredictor();
      } catch (...) {
        m_predictor.reset();
      }
    }
    if (!m_predictor) return Outcome::Failed;
    try {
      call(*m_predictor);
      return Outcome::Done;
    } catch (const PredictorError& error) {
      // Only the store's failures can be a lock held elsewhere.
      if (error.kind() != PredictorError::Kind::InternalError || !m_lockWaiter) return Outcome::Failed;
    } catch (...) {
      return Outcome::Failed;
    }
    const StoreWriteLockWaiter::Result lock = m_lockWaiter->WaitUntilWritable();
    if (lock == StoreWriteLockWaiter::Result::Unavailable) return Outcome::Failed;
    // The lock was free: the store refused the write (one more try covers a
    // lock released just before the wait began).
    if (lock == StoreWriteLockWaiter::Result::Free && tries >= 1) return Outcome::Failed;
  }
}

void LearningQueue::write(const LearningJob& job) {
  LogDebug([&] {
    return "   commitComposition Saving unigram: " + Utf8(job.word) + ". Keeping word? " + BoolText(job.trusted);
  });
  const Outcome word = attempt([&](Predictor& p) { p.addWord(job.word, job.keep); });
  LogDebug(word == Outcome::Done ? "      commitComposition Saving unigram: DONE!"
                                 : "      commitComposition Saving unigram: FAILED !");
  if (job.learnPair) {
    LogDebug([&] { return "   commitComposition Saving bigram: " + Utf8(job.lastWord) + " " + Utf8(job.word); });
    const Outcome pair = attempt([&](Predictor& p) { p.addBigram(job.lastWord, job.word); });
    LogDebug(pair == Outcome::Done ? "   commitComposition Saving Bigram: DONE!"
                                   : "   commitComposition Saving Bigram: FAILED!");
  }
  if (job.learnTriple) {
    LogDebug([&] {
      return "   commitComposition Saving trigram: " + Utf8(job.earlierWord) + " " + Utf8(job.lastWord) + " " +
             Utf8(job.word);
    });
    const Outcome triple = attempt([&](Predictor& p) { p.addTrigram(job.earlierWord, job.lastWord, job.word); });
    LogDebug(triple == Outcome::Done ? "      commitComposition Saving trigram: DONE!"
                                     : "      commitComposition Saving trigram: FAILED!");
  }
}

}  // namespace velmor::ime
