/*
 * Owns what the controllers of all clients share: settings notices, the candidate window, the
 * predictors and the usage heartbeat. Options left unset are filled with defaults bound to the
 * front end's shell and settings, which therefore must outlive the server and the translators it
 * makes. Controllers made here keep a reference to the server, so they have to go first.
 */
#include "ime/controller/InputMethodServer.h"

#include "ime/controller/InputController.h"
#include "ime/keymap/KeyTranslatorKivraWindows.h"

namespace velmor::ime {
namespace {

PredictorStartup WithShellResources(PredictorStartup startup, Shell& shell) {
  if (!startup.findResource)
    startup.findResource = [&shell](std::string_view name, std::string_view type) {
      return shell.resourcePath(name, type);
    };
  return startup;
}

ServerOptions WithDefaults(ServerOptions options, SettingsStorage& settings) {
  // Only empty entries are filled, so a factory or converter given by the caller stays. The
  // default translator keeps the settings reader and can ask for a value at any later time.
  if (!options.createKeyTranslator)
    options.createKeyTranslator = [&settings](std::int32_t layoutId) -> std::unique_ptr<keymap::KeyTranslator> {
      return std::make_unique<keymap::KeyTranslatorKivraWindows>(
          layoutId, [&settings](std::string_view key, bool absent) { return ReadBool(settings, key, absent); });
    };
  if (!options.convertToBrahmi) options.convertToBrahmi = &PredictionEngine::convertToBrahmi;
  return options;
}

}  // namespace

InputMethodServer::InputMethodServer(FrontEnd frontEnd, ServerOptions options)
    : m_frontEnd(std::move(frontEnd)),
      m_options(WithDefaults(std::move(options), m_frontEnd.settings)),
      m_preferences(m_frontEnd.settings, m_changes),
      m_candidatesWindow(m_frontEnd.surface, m_frontEnd.screens, m_frontEnd.shell, m_preferences),
      m_predictors(m_options.predictorManager ? m_options.predictorManager
                                              : std::make_shared<PredictorManager>(
                                                    WithShellResources(m_options.predictors, m_frontEnd.shell))),
      m_heartbeat(m_frontEnd.http, m_frontEnd.shell, m_options.activityServiceUrl) {
  // The notices about the user dictionary come from the engine thread and the
  // learning worker (also from a start that ran before this server): the
  // alert is shown on the main loop.
  if (!m_options.predictors.showAlert) {
    // The callback captures the shell, not the server, since a posted alert may run later on the
    // main loop; `stillDue` is asked again there because the reason may have passed meanwhile.
    Shell& shell = m_frontEnd.shell;
    m_predictors->setAlert(
        [&shell](const std::string& title, const std::string& message, std::function<bool()> stillDue) {
          shell.postToMainLoop([&shell, title, message, stillDue] {
            if (stillDue()) shell.showAlert(title, message, stillDue);
          });
        });
  }
}

InputMethodServer::~InputMethodServer() {
  // A predictor manager handed in through the options can outlive this server, so the callback
  // holding its shell is taken back, under the same condition that set it.
  if (!m_options.predictors.showAlert) m_predictors->setAlert(nullptr);
}

std::unique_ptr<InputController> InputMethodServer::createController(InputClient& client) {
  return std::make_unique<InputController>(*this, client);
}

}  // namespace velmor::ime
