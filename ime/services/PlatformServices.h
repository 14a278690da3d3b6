// What this platform gives every front end of the input method (the IBus
// engine with its wx windows, the typing tool): the standard preferences over
// a preferences suite, the app group through the bridge, the libcurl HTTP
// client, the server's options (the language model among the resources, the
// user dictionary in the app group's container, the activity service's
// address from its setting) and a shell base that opens URLs and finds
// resources, leaving the windows and the main loop to the GUI front end.
#pragma once

#include <memory>
#include <string>

#include "ime/controller/InputMethodServer.h"
#include "ime/services/CurlHttpClient.h"
#include "ime/services/PreferencesSuiteStorage.h"

namespace velmor::ime {

// The setting that names the activity service (scheme and host).
inline constexpr char kActivityServiceSetting[] = "ACTIVITY_SERVICE_URL";

// Opens URLs with the desktop's handlers and finds "<name>.<type>" in the
// program's resources folder.
class PlatformShell : public Shell {
 public:
  bool openUrl(const std::string& url) override;
  std::optional<std::string> resourcePath(std::string_view name, std::string_view type) override;
};

class PlatformServices {
 public:
  SettingsStorage& settings() { return m_settings; }
  CurlHttpClient& http() { return m_http; }
  // The app group of the suite, opened for one controller.
  static std::shared_ptr<support::AppGroupDefaults> OpenAppGroup();
  // The server's options on this platform (resources from `shell`).
  ServerOptions serverOptions() const;
  // The predictor's start on this platform: the resources folder's language
  // model, the user dictionary in the app group's container.
  static PredictorStartup predictorStartup();
  // A front end over these services and the given GUI parts.
  FrontEnd frontEnd(CandidateSurface& surface, Screens& screens, Shell& shell);

 private:
  PreferencesSuiteStorage m_settings;
  CurlHttpClient m_http;
};

}  // namespace velmor::ime
