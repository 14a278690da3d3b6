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

PredictorManager::PredictorManager(PredictorStartup startup) : m_startup(std::move(startup)) {
  if (!m_startup.create) m_startup.create = &Predictor::Create;
  if (!m_startup.openLearningPredictor) m_startup.openLearningPredictor = &OpenOnUserDictionary;
}

PredictorManager::~PredictorManager() {
  m_learning.reset();  // drains the queue first
  m_predictor.reset();
}

std::shared_ptr<Predictor> PredictorManager::getPredictor() {
  if (!m_predictor) start();
  return m_predictor;
}

void PredictorManager::start() {
  LogDebug("About to create predictor...");
  try {
    m_predictor = m_startup.create(false);
    if (!m_predictor) throw PredictorError(PredictorError::Kind::InitializationFailed);
    LogDebug("Predictor assigned to server instance");
    const std::optional<std::string> trie =
        m_startup.findResource ? m_startup.findResource("ta_main", "data") : std::nullopt;
    if (trie) {
      LogDebug([&] { return "Found trie file at: " + *trie; });
      m_predictor->initialize(*trie);
      LogDebug("Predictor initialized successfully");
    } else {
      LogDebug("Trie dictionary file not found!!!");
    }
    const std::optional<std::string> folder =
        m_startup.applicationSupportDirectory ? m_startup.applicationSupportDirectory() : std::nullopt;
    if (!folder) {
      LogDebug("Can't get AppGroupApplicationSupportDirectory!!!");
    } else {
      const std::string path = *folder + "/" + kUserDictionaryFileName;
      LogDebug([&] { return "Setting SQLite dictionary in Input method to " + path; });
      m_predictor->setUserDictionary(path);
      m_userDictionaryPath = path;
      LogDebug("Maintaining the user dictionary ...");
      m_predictor->maintainDatabase();
      LogDebug("User dictionary maintenance done");
    }
  } catch (const std::exception& error) {
    LogDebug([&] { return std::string("Failed to initialize predictor: ") + error.what(); });
  }
  LogDebug(m_predictor ? "Predictor Initialized!" : "Predictor is NIL!!");
  if (!m_predictor || m_learning) return;
  const std::string path = m_userDictionaryPath;
  auto open = m_startup.openLearningPredictor;
  m_learning = std::make_unique<LearningQueue>(
      [open, path] { return open(path); },
      m_startup.waitForStoreLock && !path.empty() ? MakeStoreWriteLockWaiter(path) : nullptr);
}

}  // namespace velmor::ime
