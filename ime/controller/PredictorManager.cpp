#include "ime/controller/PredictorManager.h"

#include "ime/controller/ControllerLog.h"

namespace velmor::ime {
namespace {

std::shared_ptr<Predictor> OpenOnUserDictionary(const std::string& path) {
  std::shared_ptr<Predictor> predictor = Predictor::Create(false);
  if (!path.empty()) predictor->setUserDictionary(path);
  return predictor;
}

}  // namespace

PredictorManager::PredictorManager(PredictorStartup startup)
    : m_startup(std::move(startup)), m_notices(std::make_shared<UserDictionaryNotices>(m_startup.showAlert)) {
  if (!m_startup.create) m_startup.create = &Predictor::Create;
  if (!m_startup.openLearningPredictor) m_startup.openLearningPredictor = &OpenOnUserDictionary;
  m_engine = std::thread([this] { run(); });
}

PredictorManager::~PredictorManager() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_engine.join();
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

void PredictorManager::post(Job job) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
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

std::shared_ptr<Predictor> PredictorManager::getPredictor() {
  post([](Predictor*) {});
  waitIdle();
  return m_predictor;
}

void PredictorManager::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || m_startRequested || !m_jobs.empty(); });
    if (!m_startRequested && m_jobs.empty()) return;  // stopping, and every job has run
    Job job;
    if (!m_jobs.empty()) {
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    m_startRequested = false;
    m_running = true;
    lock.unlock();
    if (!m_predictor) start();
    if (job) job(m_predictor.get());
    job = nullptr;  // what the job holds goes on this thread, before the engine is idle
    lock.lock();
    m_running = false;
    if (m_jobs.empty() && !m_startRequested) m_idle.notify_all();
  }
}

void PredictorManager::start() {
  log::Debug(kImeLog, "About to create predictor...");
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
    const std::optional<std::string> folder =
        m_startup.applicationSupportDirectory ? m_startup.applicationSupportDirectory() : std::nullopt;
    if (!folder) {
      log::Debug(kImeLog, "Can't get AppGroupApplicationSupportDirectory!!!");
    } else {
      const std::string path = *folder + "/" + kUserDictionaryFileName;
      log::Debug(kImeLog, [&] { return "Setting SQLite dictionary in Input method to " + path; });
      // Learning goes to this file also when it does not open now: its words
      // are kept until it does.
      userDictionaryPath = path;
      try {
        m_predictor->setUserDictionary(path);
      } catch (const PredictorError&) {
        log::Error(kImeLog, "The user dictionary could not be opened; it is left as it is");
        m_notices->cannotOpen(path);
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
      m_learning = std::make_unique<LearningQueue>([open, userDictionaryPath] { return open(userDictionaryPath); },
                                                   waitForLock ? MakeStoreWriteLockWaiter(userDictionaryPath) : nullptr,
                                                   learningOptions());
    }
  }
  m_started = true;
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
