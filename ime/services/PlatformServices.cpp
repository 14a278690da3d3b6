/*
 * Fills the structures a front end and the server start from with this platform's resource lookup,
 * folder lookup, HTTP client and settings. The lookups are handed over as function pointers, so
 * resources, the support folder and the app group are sought when those are called, not when the
 * structures are built. The activity service's address, by contrast, is read while the options are
 * built.
 */
#include "ime/services/PlatformServices.h"

#include "ime/services/KivraUserDefaultsBridge.h"
#include "platform/app_group_container.h"
#include "platform/resources_dir.h"
#include "platform/settings.h"
#include "platform/url_opener.h"

namespace velmor::ime {
namespace {

std::optional<std::string> ResourcePath(std::string_view name, std::string_view type) {
  // Joins "name" and "type" to "name.type"; an empty path becomes no value, so callers need not
  // test for empty text.
  const std::filesystem::path path = platform::FindResource(std::string(name) + "." + std::string(type));
  if (path.empty()) return std::nullopt;
  return path.string();
}

}  // namespace

bool PlatformShell::openUrl(const std::string& url) { return platform::OpenUrl(url); }

std::optional<std::string> PlatformShell::resourcePath(std::string_view name, std::string_view type) {
  return ResourcePath(name, type);
}

std::shared_ptr<support::AppGroupDefaults> PlatformServices::OpenAppGroup() {
  return KivraUserDefaultsHandle::Open(platform::kAppGroupId);
}

PredictorStartup PlatformServices::predictorStartup() {
  PredictorStartup startup;
  startup.findResource = &ResourcePath;
  startup.applicationSupportDirectory = &getAppGroupApplicationSupportDirectory;
  return startup;
}

ServerOptions PlatformServices::serverOptions() const {
  ServerOptions options;
  options.predictors.applicationSupportDirectory = &getAppGroupApplicationSupportDirectory;
  options.activityServiceUrl = platform::SettingOr(kActivityServiceSetting, kDefaultActivityServiceUrl);
  return options;
}

FrontEnd PlatformServices::frontEnd(CandidateSurface& surface, Screens& screens, Shell& shell) {
  return FrontEnd{surface, screens, shell, m_http, m_settings, &PlatformServices::OpenAppGroup};
}

}  // namespace velmor::ime
