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

PredictorManager::PredictorManager(PredictorStartup startup) : startup_(std::move(startup)) {
  if (!startup_.create) startup_.create = &Predictor::Create;
  if (!startup_.openLearningPredictor) startup_.openLearningPredictor = &OpenOnUserDictionary;
}

PredictorManager::~PredictorManager() {
  learning_.reset();  // drains the queue first
  predictor_.reset();
}

std::shared_ptr<Predictor> PredictorManager::getPredictor() {
  if (!predictor_) start();
  return predictor_;
}

void PredictorManager::start() {
  LogDebug("About to create predictor...");
  try {
    predictor_ = startup_.create(false);
    if (!predictor_) throw PredictorError(PredictorError::Kind::InitializationFailed);
    LogDebug("Predictor assigned to server instance");
    const std::optional<std::string> trie =
        startup_.findResource ? startup_.findResource("ta_main", "data") : std::nullopt;
    if (trie) {
      LogDebug([&] { return "Found trie file at: " + *trie; });
      predictor_->initialize(*trie);
      LogDebug("Predictor initialized successfully");
    } else {
      LogDebug("Trie dictionary file not found!!!");
    }
    const std::optional<std::string> folder =
        startup_.applicationSupportDirectory ? startup_.applicationSupportDirectory() : std::nullopt;
    if (!folder) {
      LogDebug("Can't get AppGroupApplicationSupportDirectory!!!");
    } else {
      const std::string path = *folder + "/" + kUserDictionaryFileName;
      LogDebug([&] { return "Setting SQLite dictionary in Input method to " + path; });
      predictor_->setUserDictionary(path);
      userDictionaryPath_ = path;
      LogDebug("Maintaining the user dictionary ...");
      predictor_->maintainDatabase();
      LogDebug("User dictionary maintenance done");
    }
  } catch (const std::exception& error) {
    LogDebug([&] { return std::string("Failed to initialize predictor: ") + error.what(); });
  }
  LogDebug(predictor_ ? "Predictor Initialized!" : "Predictor is NIL!!");
  if (!predictor_ || learning_) return;
  const std::string path = userDictionaryPath_;
  auto open = startup_.openLearningPredictor;
  learning_ = std::make_unique<LearningQueue>(
      [open, path] { return open(path); },
      startup_.waitForStoreLock && !path.empty() ? MakeStoreWriteLockWaiter(path) : nullptr);
}

}  // namespace velmor::ime
