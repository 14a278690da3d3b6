// What every controller of the process shares, and what the front ends hand
// in: the candidate window, the settings object and its change broadcast,
// the predictor and its learning queue, the usage heartbeat, and the front
// ends' surface, screens, shell, HTTP client, standard preferences and app
// group. A front end makes one server when the input method starts and one
// InputController per client.
//
// The front end's objects must outlive the server. The HTTP client must run
// or drop its completions before it is destroyed, and the shell's main-loop
// posts must accept tasks from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ime/controller/ActivityHeartbeatSender.h"
#include "ime/controller/CandidateSurface.h"
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/HttpClient.h"
#include "ime/controller/PredictorManager.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/controller/Screens.h"
#include "ime/controller/SettingsStorage.h"
#include "ime/controller/Shell.h"
#include "ime/keymap/KeyTranslator.h"
#include "shared/support/AppGroupDefaults.h"

namespace velmor::ime {

class InputClient;
class InputController;

struct FrontEnd {
  CandidateSurface& surface;
  Screens& screens;
  Shell& shell;
  HttpClient& http;
  SettingsStorage& settings;  // the input method's standard preferences
  // Opens the app group's preferences for one controller; null stops the
  // program (the input method cannot run without them).
  std::function<std::shared_ptr<support::AppGroupDefaults>()> openAppGroup;
};

struct ServerOptions {
  // The predictor's start-up. Without findResource, resources are the shell's.
  PredictorStartup predictors;
  // A predictor manager made before the server (so that its start began as
  // the program started), which the server then holds alone: its jobs still
  // use the front end while they end; none: the server makes one from
  // `predictors`.
  std::shared_ptr<PredictorManager> predictorManager;
  std::string activityServiceUrl = kDefaultActivityServiceUrl;
  // A controller's key translator for a layout; default: the Kivra key
  // translator reading its preferences from the settings.
  std::function<std::unique_ptr<keymap::KeyTranslator>(std::int32_t layoutId)> createKeyTranslator;
  // The Brahmi conversion of a commit; default PredictionEngine::convertToBrahmi.
  std::function<std::u16string(std::u16string_view)> convertToBrahmi;
  // How long a deactivation waits for the learning queue to be written.
  std::chrono::milliseconds deactivationDrainLimit{1000};
};

class InputMethodServer {
 public:
  InputMethodServer(FrontEnd frontEnd, ServerOptions options = {});
  // Writes the queued learning before the predictor goes.
  ~InputMethodServer();
  InputMethodServer(const InputMethodServer&) = delete;
  InputMethodServer& operator=(const InputMethodServer&) = delete;

  std::unique_ptr<InputController> createController(InputClient& client);

  CandidateWindow& candidatesWindow() { return m_candidatesWindow; }
  // The process-wide settings object (the settings form and list views use it).
  PreferencesManager& preferences() { return m_preferences; }
  PreferenceChanges& preferenceChanges() { return m_changes; }
  PredictorManager& predictors() { return *m_predictors; }
  ActivityHeartbeatSender& heartbeat() { return m_heartbeat; }
  const FrontEnd& frontEnd() const { return m_frontEnd; }
  const ServerOptions& options() const { return m_options; }

 private:
  FrontEnd m_frontEnd;
  ServerOptions m_options;
  PreferenceChanges m_changes;
  PreferencesManager m_preferences;
  CandidateWindow m_candidatesWindow;
  std::shared_ptr<PredictorManager> m_predictors;
  ActivityHeartbeatSender m_heartbeat;
};

}  // namespace velmor::ime
