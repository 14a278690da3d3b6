#include "ime/controller/LearningQueue.h"

#include "ime/controller/ControllerLog.h"

namespace velmor::ime {

LearningQueue::LearningQueue(PredictorOpener openPredictor, std::unique_ptr<StoreWriteLockWaiter> lockWaiter)
    : openPredictor_(std::move(openPredictor)), lockWaiter_(std::move(lockWaiter)) {
  worker_ = std::thread([this] { run(); });
}

LearningQueue::~LearningQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void LearningQueue::enqueue(LearningJob job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool LearningQueue::drain(std::optional<std::chrono::milliseconds> limit) {
  std::unique_lock lock(mutex_);
  const auto drained = [this] { return jobs_.empty() && writing_ == 0; };
  if (!limit) {
    idle_.wait(lock, drained);
    return true;
  }
  return idle_.wait_for(lock, *limit, drained);
}

std::size_t LearningQueue::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + writing_;
}

void LearningQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything is written
    LearningJob job = std::move(jobs_.front());
    jobs_.pop_front();
    ++writing_;
    lock.unlock();
    write(job);
    lock.lock();
    --writing_;
    if (jobs_.empty() && writing_ == 0) idle_.notify_all();
  }
}

LearningQueue::Outcome LearningQueue::attempt(const std::function<void(Predictor&)>& call) {
  for (int tries = 0;; ++tries) {
    if (!predictor_ && openPredictor_) {
      try {
        predictor_ = openPredictor_();
      } catch (...) {
        predictor_.reset();
      }
    }
    if (!predictor_) return Outcome::Failed;
    try {
      call(*predictor_);
      return Outcome::Done;
    } catch (const PredictorError& error) {
      // Only the store's failures can be a lock held elsewhere.
      if (error.kind() != PredictorError::Kind::InternalError || !lockWaiter_) return Outcome::Failed;
    } catch (...) {
      return Outcome::Failed;
    }
    const StoreWriteLockWaiter::Result lock = lockWaiter_->WaitUntilWritable();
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
