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
  if (!options.createKeyTranslator)
    options.createKeyTranslator = [&settings](std::int32_t layoutId) -> std::unique_ptr<keymap::KeyTranslator> {
      return std::make_unique<keymap::KeyTranslatorKivraWindows>(
          layoutId, [&settings](std::string_view key, bool absent) { return ReadBool(settings, key, absent); });
    };
  if (!options.convertToBrahmi) options.convertToBrahmi = &Predictor::convertToBrahmi;
  return options;
}

}  // namespace

InputMethodServer::InputMethodServer(FrontEnd frontEnd, ServerOptions options)
    : frontEnd_(std::move(frontEnd)),
      options_(WithDefaults(std::move(options), frontEnd_.settings)),
      preferences_(frontEnd_.settings, changes_),
      candidatesWindow_(frontEnd_.surface, frontEnd_.screens, frontEnd_.shell, preferences_),
      predictors_(WithShellResources(options_.predictors, frontEnd_.shell)),
      heartbeat_(frontEnd_.http, frontEnd_.shell, options_.activityServiceUrl) {}

InputMethodServer::~InputMethodServer() = default;

std::unique_ptr<InputController> InputMethodServer::createController(InputClient& client) {
  return std::make_unique<InputController>(*this, client);
}

}  // namespace velmor::ime
