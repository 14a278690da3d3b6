/*
 * Opens companion programs by passing fixed custom-scheme URLs to the platform's opener, whose
 * result is returned unchanged, and finds bundled resource files by name or extension.
 */
#include "shared/support/URLHandler.h"

#include "platform/resources_dir.h"
#include "platform/url_opener.h"

namespace velmor::support {

bool LaunchAppWithUrl(const std::string& url) { return velmor::platform::OpenUrl(url); }

bool URLHandler::LaunchDictionaryManager() { return LaunchAppWithUrl("kivramactamildict://action/fromKivraIME"); }
bool URLHandler::LaunchWordbench() { return LaunchAppWithUrl("kivramacwordlist://action/fromKivraIME"); }
bool URLHandler::LaunchTarnelReader() { return LaunchAppWithUrl("tarnelmacreader://action/fromKivraIME"); }
bool URLHandler::LaunchKivraConsole() { return LaunchAppWithUrl("kivramacconsole://action/fromKivraIME"); }

std::string getResourcePath(const std::string& name, const std::string& type) {
  // "icon" with type "png" looks up "icon.png"; an empty type uses the name alone, without a
  // trailing dot.
  const std::string file = type.empty() ? name : name + "." + type;
  return velmor::platform::FindResource(file).string();
}

std::vector<std::string> getBundledFontPackPaths() {
  std::vector<std::string> paths;
  // The paths of ".fpk" files come before those of ".fpk2" files.
  for (const char* ext : {".fpk", ".fpk2"})
    for (const auto& p : velmor::platform::ListResources(ext)) paths.push_back(p.string());
  return paths;
}

}  // namespace velmor::support
