#include "ime/controller/LearningQueue.h"

#include "ime/controller/ControllerLog.h"

namespace velmor::ime {
namespace {

// How many times in a row a burst's fold is tried.
constexpr int kFoldTries = 5;

}  // namespace

LearningQueue::LearningQueue(PredictorOpener openPredictor, std::unique_ptr<StoreWriteLockWaiter> lockWaiter,
                             LearningQueueOptions options)
    : m_openPredictor(std::move(openPredictor)), m_lockWaiter(std::move(lockWaiter)), m_options(std::move(options)) {
  m_worker = std::thread([this] { run(); });
}

LearningQueue::~LearningQueue() { finish(); }

std::vector<std::u16string> LearningQueue::finish() {
  {
    std::lock_guard lock(m_mutex);
    if (m_finished) return {};
    m_stopping = true;
  }
  m_wake.notify_all();
  m_worker.join();
  std::lock_guard lock(m_mutex);
  m_finished = true;
  std::vector<std::u16string> lost;
  for (const Queued& queued : m_jobs) lost.push_back(queued.job.word);
  return lost;
}

void LearningQueue::enqueue(LearningJob job) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) {
      log::Error(kImeLog, "Learning stopped: a learned word came after the end and is not saved");
      return;
    }
    if (m_held && m_jobs.size() >= m_options.maxHeldJobs) {
      if (!m_droppedWhileHeld) log::Error(kImeLog, "Learning held: too many words wait; later ones are not kept");
      m_droppedWhileHeld = true;
      return;
    }
    m_jobs.push_back({std::move(job), std::chrono::steady_clock::now() + m_options.writeDelay, m_queued++});
  }
  m_wake.notify_one();
}

bool LearningQueue::drain(std::optional<std::chrono::milliseconds> limit) {
  std::unique_lock lock(m_mutex);
  ++m_draining;
  m_wake.notify_all();
  const auto drained = [this] { return m_jobs.empty() && m_writing == 0; };
  // Kept jobs wait for the store, not for the caller.
  const auto settled = [&] { return drained() || m_held; };
  if (!limit) {
    m_idle.wait(lock, settled);
  } else {
    m_idle.wait_for(lock, *limit, settled);
  }
  --m_draining;
  return drained();
}

std::size_t LearningQueue::pending() const {
  std::lock_guard lock(m_mutex);
  return m_jobs.size() + m_writing;
}

std::vector<std::u16string> LearningQueue::pendingWords() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::u16string> words;
  if (m_writing > 0) words.push_back(m_writingWord);
  for (const Queued& queued : m_jobs) words.push_back(queued.job.word);
  return words;
}

bool LearningQueue::held() const {
  std::lock_guard lock(m_mutex);
  return m_held;
}

void LearningQueue::foldWhenIdle() {
  {
    std::lock_guard lock(m_mutex);
    m_foldAsked = true;
  }
  m_wake.notify_all();
}

void LearningQueue::run() {
  std::unique_lock lock(m_mutex);
  while (waitForWork(lock)) {
    Queued queued = std::move(m_jobs.front());
    m_jobs.pop_front();
    ++m_writing;
    m_writingWord = queued.job.word;
    const bool retry = m_held;
    const std::uint64_t number = queued.number;
    lock.unlock();
    // Space may have come back: the log folded back first gives back what
    // it held, which may be what the write needs.
    if (retry) fold();
    const bool written = write(queued.job);
    if (written) {
      m_foldDue = true;
      // A long burst does not wait for its end to fold the log back.
      if (m_lockWaiter && m_lockWaiter->WriteAheadLogBytes() > m_options.maxLogBytes) fold();
    }
    lock.lock();
    if (!written) m_jobs.push_front(std::move(queued));
    --m_writing;
    if (written && m_held) {
      // Writing works again: the jobs kept meanwhile follow this one.
      m_recovering = true;
      m_lastKept = m_jobs.empty() ? number : m_jobs.back().number;
    }
    const bool troubleOver = written && m_recovering && number >= m_lastKept;
    if (troubleOver) m_recovering = false;
    lock.unlock();
    setHeld(!written);
    if (troubleOver && m_options.onWritable) m_options.onWritable();
    lock.lock();
    if (m_jobs.empty() && m_writing == 0) m_idle.notify_all();
  }
}

bool LearningQueue::waitForWork(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    if (m_held) {
      if (m_stopping) {
        // One more try at the end; what the store still cannot take is lost.
        if (!m_finalTry && !m_jobs.empty()) {
          m_finalTry = true;
          return true;
        }
        log::Error(kImeLog, "Learning stopped: " + std::to_string(m_jobs.size()) +
                                " learned words could not be saved to the user dictionary");
        return false;
      }
      m_wake.wait_for(lock, m_options.retryInterval, [this] { return m_stopping; });
      if (!m_stopping && !m_jobs.empty()) return true;
      continue;
    }
    if (!m_jobs.empty()) {
      const auto due = m_jobs.front().due;
      if (m_stopping || m_draining > 0 || std::chrono::steady_clock::now() >= due) return true;
      m_wake.wait_until(lock, due, [this] { return m_stopping || m_draining > 0; });
      continue;
    }
    if (m_foldDue || m_foldAsked) {
      // The burst is over once no job comes for the fold delay (or at the end).
      const bool more = m_wake.wait_for(lock, m_options.foldDelay, [this] { return m_stopping || !m_jobs.empty(); });
      if (!more || m_jobs.empty()) {
        m_foldAsked = false;
        lock.unlock();
        const bool folded = fold();
        lock.lock();
        if (folded || ++m_failedFolds >= kFoldTries) {
          m_failedFolds = 0;
        } else {
          m_foldDue = true;
        }
      }
      continue;
    }
    if (m_stopping) return false;
    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty() || m_foldAsked; });
  }
}

void LearningQueue::setHeld(bool held) {
  if (held == m_held) return;  // only this thread changes it
  if (held) {
    log::Error(kImeLog, "Learning held: the user dictionary cannot be written; the words are kept until it can");
  } else {
    log::Info(kImeLog, "Learning goes on: the user dictionary can be written again");
  }
  // (The end of the trouble is told once the kept jobs are written: run().)
  if (held && m_options.onHeld) m_options.onHeld();
  {
    std::lock_guard lock(m_mutex);
    m_held = held;
    if (!held) m_droppedWhileHeld = false;
  }
  m_idle.notify_all();
}

bool LearningQueue::fold() {
  m_foldDue = false;
  return !m_lockWaiter || m_lockWaiter->FoldWriteAheadLog();
}

LearningQueue::Outcome LearningQueue::attempt(const std::function<void(PredictionEngine&)>& call) {
  bool folded = false;
  // The write failed for another reason than the lock (a full disk, a file
  // that does not open): the log is folded back, which gives back the space
  // it held, and the write is tried once more before its job is kept.
  const auto foldAndTryAgain = [&] {
    if (folded) return false;
    folded = true;
    fold();
    return true;
  };
  for (;;) {
    if (!m_predictor && m_openPredictor) {
      try {
        m_predictor = m_openPredictor();
      } catch (...) {
        m_predictor.reset();
      }
    }
    // A store that does not open is kept waiting for, as a full disk is.
    if (!m_predictor) {
      if (foldAndTryAgain()) continue;
      return Outcome::Held;
    }
    try {
      call(*m_predictor);
      return Outcome::Done;
    } catch (const PredictorError& error) {
      if (error.kind() != PredictorError::Kind::StoreUnavailable) return Outcome::Refused;
    } catch (...) {
      return Outcome::Refused;
    }
    if (m_lockWaiter && m_lockWaiter->WaitUntilWritable() == StoreWriteLockWaiter::Result::Waited) continue;
    // (One more try also covers a lock released just before the wait began.)
    if (foldAndTryAgain()) continue;
    // The store cannot be written (disk full, file damaged or gone): the next
    // try opens it anew.
    m_predictor.reset();
    return Outcome::Held;
  }
}

bool LearningQueue::write(const LearningJob& job) {
  const std::u16string_view lastWord = job.learnPair || job.learnTriple ? job.lastWord : std::u16string_view();
  const std::u16string_view earlierWord = job.learnTriple ? job.earlierWord : std::u16string_view();
  LearnedParts parts;
  const Outcome outcome =
      attempt([&](PredictionEngine& p) { parts = p.learn(job.word, job.keep, lastWord, earlierWord); });
  if (outcome == Outcome::Held) return false;
  // The trace of each part asked, in the order of the writes.
  log::Debug(kImeLog, [&] {
    return "   commitComposition Saving unigram: " + Utf8(job.word) + ". Keeping word? " + BoolText(job.trusted);
  });
  log::Debug(kImeLog, parts.word ? "      commitComposition Saving unigram: DONE!"
                                 : "      commitComposition Saving unigram: FAILED !");
  if (!lastWord.empty()) {
    log::Debug(kImeLog, [&] { return "   commitComposition Saving bigram: " + Utf8(lastWord) + " " + Utf8(job.word); });
    log::Debug(kImeLog, parts.pair ? "   commitComposition Saving Bigram: DONE!"
                                   : "   commitComposition Saving Bigram: FAILED!");
  }
  if (!earlierWord.empty()) {
    log::Debug(kImeLog, [&] {
      return "   commitComposition Saving trigram: " + Utf8(earlierWord) + " " + Utf8(lastWord) + " " + Utf8(job.word);
    });
    log::Debug(kImeLog, parts.triple ? "      commitComposition Saving trigram: DONE!"
                                     : "      commitComposition Saving trigram: FAILED!");
  }
  return true;
}

}  // namespace velmor::ime
