// The one predictor of the process and its start-up: create the engine, load
// the language model from the resources, attach the user dictionary in the
// app group's Application Support folder and maintain it. Every caller takes
// the predictor from getPredictor() and holds it for one operation only.
//
// The manager also owns the learning queue (LearningQueue.h), whose worker
// writes through a predictor of its own on the same user dictionary.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime/controller/LearningQueue.h"
#include "ime/controller/Predictor.h"

namespace velmor::ime {

struct PredictorStartup {
  // The path of a resource (name and type, "ta_main" and "data"), or none.
  std::function<std::optional<std::string>(std::string_view name, std::string_view type)> findResource;
  // The app group's "Library/Application Support" folder, or none.
  std::function<std::optional<std::string>()> applicationSupportDirectory;
  // Creates a predictor (Predictor::Create unless replaced).
  std::function<std::shared_ptr<Predictor>(bool debugMode)> create;
  // The learning worker's predictor on the user dictionary at the path (empty
  // when there is none). Default: a new predictor with that user dictionary.
  std::function<std::shared_ptr<Predictor>(const std::string& userDictionaryPath)> openLearningPredictor;
  // Whether learning waits for the store's write lock (on by default).
  bool waitForStoreLock = true;
};

inline constexpr char kUserDictionaryFileName[] = "kivrauser.data";

class PredictorManager {
 public:
  explicit PredictorManager(PredictorStartup startup);
  // Writes the queued learning, then releases the predictor.
  ~PredictorManager();
  PredictorManager(const PredictorManager&) = delete;
  PredictorManager& operator=(const PredictorManager&) = delete;

  // The shared predictor, or none when it could not be created. The first
  // call creates and starts it; while creation fails, every call tries again.
  std::shared_ptr<Predictor> getPredictor();

  // The learning queue: present once the predictor exists.
  LearningQueue* learning() { return m_learning.get(); }

 private:
  void start();

  PredictorStartup m_startup;
  std::shared_ptr<Predictor> m_predictor;
  std::string m_userDictionaryPath;
  std::unique_ptr<LearningQueue> m_learning;
};

}  // namespace velmor::ime
