#include "ime/controller/PredictorManager.h"

#include <algorithm>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/UserDictionarySeeds.h"
#include "userdict/StoreKeys.h"

namespace velmor::ime {
namespace {

std::shared_ptr<PredictionEngine> OpenOnUserDictionary(const std::string& path) {
  std::shared_ptr<PredictionEngine> predictor = PredictionEngine::Create(false);
  if (!path.empty()) predictor->setUserDictionary(path);
  return predictor;
}

}  // namespace

PredictorManager::PredictorManager(PredictorStartup startup)
    : m_startup(std::move(startup)), m_notices(std::make_shared<UserDictionaryNotices>(m_startup.showAlert)) {
  if (!m_startup.create) m_startup.create = &PredictionEngine::Create;
  if (!m_startup.openLearningPredictor) m_startup.openLearningPredictor = &OpenOnUserDictionary;
  if (!m_startup.prepareStoreKey) m_startup.prepareStoreKey = &userdict::PrepareStoreKey;
  m_engine = std::thread([this] { run(); });
}

PredictorManager::~PredictorManager() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_engine.join();
  if (m_keyDerivation.joinable()) m_keyDerivation.join();
  m_learning.reset();  // drains the queue first
  m_predictor.reset();
}

void PredictorManager::startInBackground() {
  {
    std::lock_guard lock(m_mutex);
    m_startRequested = true;
  }
  m_wake.notify_one();
}

void PredictorManager::post(Job job) { enqueue({std::move(job), false}); }

void PredictorManager::postReading(Job job) { enqueue({std::move(job), true}); }

void PredictorManager::enqueue(Queued queued) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(queued));
  }
  m_wake.notify_all();
}

bool PredictorManager::waitIdle(std::optional<std::chrono::milliseconds> limit) {
  std::unique_lock lock(m_mutex);
  const auto idle = [this] { return m_jobs.empty() && !m_startRequested && !m_running; };
  if (!limit) {
    m_idle.wait(lock, idle);
    return true;
  }
  return m_idle.wait_for(lock, *limit, idle);
}

std::shared_ptr<PredictionEngine> PredictorManager::getPredictor() {
  post([](PredictionEngine*) {});
  waitIdle();
  return m_predictor;
}

void PredictorManager::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || m_startRequested || !m_jobs.empty(); });
    if (!m_startRequested && m_jobs.empty()) return;  // stopping, and every job has run
    m_startRequested = false;
    m_running = true;
    if (!m_predictor) {
      lock.unlock();
      start();
      lock.lock();
    }
    if (!m_jobs.empty()) {
      Job job = std::move(m_jobs.front().job);
      m_jobs.pop_front();
      lock.unlock();
      job(m_predictor.get());
      job = nullptr;  // what the job holds goes on this thread, before the engine is idle
      lock.lock();
    }
    m_running = false;
    if (m_jobs.empty() && !m_startRequested) m_idle.notify_all();
  }
}

std::optional<std::string> PredictorManager::userDictionaryFile() {
  const std::optional<std::string> folder =
      m_startup.applicationSupportDirectory ? m_startup.applicationSupportDirectory() : std::nullopt;
  std::lock_guard lock(m_mutex);
  if (!folder) {
    m_keyReady = true;
    return std::nullopt;
  }
  const std::string path = *folder + "/" + kUserDictionaryFileName;
  if (!m_keyReady && !m_keyDerivation.joinable()) {
    m_keyDerivation = std::thread([this, path] {
      m_startup.prepareStoreKey(path);
      {
        std::lock_guard lock(m_mutex);
        m_keyReady = true;
      }
      m_wake.notify_all();
    });
  }
  return path;
}

void PredictorManager::runReadingJobsUntilKeyReady() {
  std::unique_lock lock(m_mutex);
  const auto reading = [this] {
    return std::find_if(m_jobs.begin(), m_jobs.end(), [](const Queued& queued) { return queued.reading; });
  };
  for (;;) {
    m_wake.wait(lock, [&] { return m_keyReady || m_stopping || reading() != m_jobs.end(); });
    if (m_keyReady || m_stopping) return;
    const auto next = reading();
    Job job = std::move(next->job);
    m_jobs.erase(next);
    lock.unlock();
    job(m_predictor.get());
    job = nullptr;
    lock.lock();
  }
}

void PredictorManager::start() {
  log::Debug(kImeLog, "About to create predictor...");
  // Asked first, so that the key is derived while the model loads.
  const std::optional<std::string> folderPath = userDictionaryFile();
  std::string userDictionaryPath;
  try {
    m_predictor = m_startup.create(false);
    if (!m_predictor) throw PredictorError(PredictorError::Kind::InitializationFailed);
    log::Debug(kImeLog, "Predictor assigned to server instance");
    const std::optional<std::string> trie =
        m_startup.findResource ? m_startup.findResource("ta_main", "data") : std::nullopt;
    if (trie) {
      log::Debug(kImeLog, [&] { return "Found trie file at: " + *trie; });
      m_predictor->initialize(*trie);
      log::Debug(kImeLog, "Predictor initialized successfully");
    } else {
      log::Debug(kImeLog, "Trie dictionary file not found!!!");
    }
    if (!folderPath) {
      log::Debug(kImeLog, "Can't get AppGroupApplicationSupportDirectory!!!");
    } else {
      runReadingJobsUntilKeyReady();
      const std::string& path = *folderPath;
      log::Debug(kImeLog, [&] { return "Setting SQLite dictionary in Input method to " + path; });
      // Learning goes to this file also when it does not open now: its words
      // are kept until it does.
      userDictionaryPath = path;
      try {
        m_predictor->setUserDictionary(path);
      } catch (const PredictorError& error) {
        m_userDictionaryClosed = true;
        if (error.kind() == PredictorError::Kind::DiskFull) {
          log::Error(kImeLog, "The user dictionary could not be opened: the disk is full");
          m_notices->cannotOpenForSpace(path);
        } else {
          log::Error(kImeLog, "The user dictionary could not be opened; it is left as it is");
          m_notices->cannotOpen(path);
        }
        throw;
      }
      log::Debug(kImeLog, "Maintaining the user dictionary ...");
      m_predictor->maintainDatabase();
      log::Debug(kImeLog, "User dictionary maintenance done");
    }
  } catch (const std::exception& error) {
    log::Debug(kImeLog, [&] { return std::string("Failed to initialize predictor: ") + error.what(); });
  }
  log::Debug(kImeLog, m_predictor ? "Predictor Initialized!" : "Predictor is NIL!!");
  {
    std::lock_guard lock(m_mutex);
    if (m_predictor && !m_learning) {
      auto open = m_startup.openLearningPredictor;
      const bool waitForLock = m_startup.waitForStoreLock && !userDictionaryPath.empty();
      // The opener may call the manager: the queue goes before the rest of it
      // (~PredictorManager).
      auto openAndTell = [this, open, userDictionaryPath] {
        std::shared_ptr<PredictionEngine> predictor = open(userDictionaryPath);
        if (predictor && !userDictionaryPath.empty()) userDictionaryOpened(userDictionaryPath);
        return predictor;
      };
      m_learning = std::make_unique<LearningQueue>(std::move(openAndTell),
                                                   waitForLock ? MakeStoreWriteLockWaiter(userDictionaryPath) : nullptr,
                                                   learningOptions());
    }
  }
  m_started = true;
}

void PredictorManager::userDictionaryOpened(const std::string& path) {
  if (!m_userDictionaryClosed) return;
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping || m_takeUpPosted) return;
    m_takeUpPosted = true;
  }
  // Derived off the engine thread: candidates (and the keys that wait for
  // them) would wait for it there.
  m_startup.prepareStoreKey(path);
  post([this, path](PredictionEngine* predictor) { takeUpUserDictionary(predictor, path); });
}

void PredictorManager::takeUpUserDictionary(PredictionEngine* predictor, const std::string& path) {
  {
    std::lock_guard lock(m_mutex);
    m_takeUpPosted = false;
  }
  if (!predictor || !m_userDictionaryClosed) return;
  try {
    predictor->setUserDictionary(path);
  } catch (const std::exception& error) {
    // Tried again when the learning worker next opens it; told once already.
    log::Debug(kImeLog, [&] { return std::string("The user dictionary still does not open: ") + error.what(); });
    return;
  }
  m_userDictionaryClosed = false;
  log::Info(kImeLog, "The user dictionary opened: suggestions come from it again");
  // As for a new controller: seeded when empty, its blacklist loaded. Its
  // pruning waits for the next start: it may read whole tables, and a key
  // that reads the candidate page waits for the jobs before its own.
  PrepareUserDictionary(predictor, FindSeedFiles([this](std::string_view name) {
                          return m_startup.findResource ? m_startup.findResource(name, "txt") : std::nullopt;
                        }));
  LearningQueue* queue = learning();
  // The open rewrote a row (and the seeding wrote more): the log is folded
  // back as after the learning worker's writes.
  if (queue) queue->foldWhenIdle();
  // The trouble told at the start is over, unless learned words still wait
  // (the learning queue tells when they are written).
  if (!queue || !queue->held()) m_notices->writtenAgain();
}

LearningQueue* PredictorManager::learning() {
  std::lock_guard lock(m_mutex);
  return m_learning.get();
}

void PredictorManager::setAlert(UserDictionaryNotices::Show show) { m_notices->setShow(std::move(show)); }

LearningQueueOptions PredictorManager::learningOptions() const {
  LearningQueueOptions options = m_startup.learning;
  options.onHeld = [notices = m_notices] { notices->cannotWrite(); };
  options.onWritable = [notices = m_notices] { notices->writtenAgain(); };
  return options;
}

}  // namespace velmor::ime
