// Fonts made available to every program of the user without root: a per-user
// fontconfig file ($XDG_CONFIG_HOME/fontconfig/conf.d/50-velmor-kivra-fonts.conf)
// lists the suite's private font folder, and fontconfig is re-initialised in
// the calling process so that it sees the change at once. Other programs see
// it when they next start or bring their configuration up to date.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace velmor::platform {

// The per-user fontconfig file of the suite (empty when no configuration
// folder is known).
std::filesystem::path UserFontsConfigFile();

// Makes the file list `folder` (rewritten only when it says something else),
// then re-initialises fontconfig. False, with the reason in `error`, when the
// file cannot be written or fontconfig cannot be re-initialised. Calling it
// again changes nothing.
bool RegisterFontFolder(const std::filesystem::path& folder, std::string* error);

// Removes the file (when it exists) and re-initialises fontconfig.
bool UnregisterFontFolders(std::string* error);

// Re-initialises fontconfig in this process (after font files changed).
bool ReloadFontConfiguration();

// The font files directly in `folder` that fontconfig now offers.
std::set<std::filesystem::path> FontFilesInUse(const std::filesystem::path& folder);

}  // namespace velmor::platform
