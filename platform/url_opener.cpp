/*
 * Hands URLs and folders to the desktop through GIO. OpenFolder turns its path into a file URI and
 * goes through OpenUrl, so both share the same validation and failure logging.
 */
#include "platform/url_opener.h"

#include <gio/gio.h>

#include "platform/platform_log.h"

namespace velmor::platform {

bool IsValidUrl(const std::string& url) {
  if (url.empty()) return false;
  return g_uri_is_valid(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
}

bool OpenUrl(const std::string& url) {
  if (!IsValidUrl(url)) return false;
  GError* error = nullptr;
  gboolean ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (!ok) {
    // The URL itself may carry a word the user typed: log only its scheme.
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    log::Info(kPlatformLog, std::string("No handler opened a URL of scheme ") + (scheme ? scheme : "?"));
    g_free(scheme);
    if (error) g_error_free(error);
    return false;
  }
  return true;
}

bool OpenFolder(const std::filesystem::path& folder) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, &error);
  if (!uri) {
    if (error) g_error_free(error);
    return false;
  }
  std::string u(uri);
  g_free(uri);
  return OpenUrl(u);
}

}  // namespace velmor::platform
