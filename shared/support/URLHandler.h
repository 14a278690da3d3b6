// Launchers that start a sibling program, or bring it to the front, by opening
// its fixed URL with the handler registered for the URL's scheme.
// The schemes keep their "mac": the programs' desktop files and peers that open them use these names.
#pragma once

#include <string>
#include <vector>

namespace velmor::support {

// True when the URL was opened.
bool LaunchAppWithUrl(const std::string& url);

class URLHandler {
 public:
  static bool LaunchDictionaryManager();  // "kivramactamildict://action/fromKivraIME"
  static bool LaunchWordbench();          // "kivramacwordlist://action/fromKivraIME"
  static bool LaunchTarnelReader();       // "tarnelmacreader://action/fromKivraIME"
  static bool LaunchKivraConsole();       // "kivramacconsole://action/fromKivraIME"
};

// Full path of the program's resource "<name>.<type>", or empty.
std::string getResourcePath(const std::string& name, const std::string& type);

// Paths of the font packs among the program's resources: every ".fpk" file,
// then every ".fpk2" file, each group sorted by name.
std::vector<std::string> getBundledFontPackPaths();

}  // namespace velmor::support
