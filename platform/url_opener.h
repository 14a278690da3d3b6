// Opening URLs and folders with the desktop's default handler (GIO). A URL is
// handed over as one argument, never through a shell.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::platform {

// True when `url` is an absolute URI (scheme ":" ...) by RFC 3986.
bool IsValidUrl(const std::string& url);

// Opens the URL with the handler registered for its scheme; true when a
// handler took it. False for an invalid URL or when no handler exists.
bool OpenUrl(const std::string& url);

// Shows a folder in the file manager; true when a handler took it.
bool OpenFolder(const std::filesystem::path& folder);

}  // namespace velmor::platform
