// The input method's one log. Lines are "[tag] message" (the message alone
// for an empty tag) at a level; debug lines carry what the user typed and are
// written only while the debug level is enabled.
//
// Portable: where the lines go is a backend that the program installs (the
// system log on Linux, see ime/services/InputMethodPlatform.h); the default writes
// non-debug lines to standard error.
#pragma once

#include <string_view>

namespace velmor::ime {

enum class LogType : int { Debug = 0, Info = 1, Default = 2, Error = 3, Fault = 4 };

struct LogBackend {
  bool (*enabled)(LogType type) = nullptr;
  void (*write)(LogType type, std::string_view line) = nullptr;
};

// Installs a backend; members left null take the defaults.
void SetLogBackend(const LogBackend& backend);

bool LogEnabled(LogType type);

// The type of an integer level: 0 debug, 1 info, 2 default, 3 error, 4 fault,
// anything else debug.
LogType LogTypeFromInt(int type);

void LogObjC(std::string_view message, std::string_view tag, LogType type);
// Message and tag as 0-terminated UTF-8; null counts as empty.
void LogCPP(const char* message, const char* tag, int type);
void Log(std::string_view message, std::string_view tag, LogType type);

}  // namespace velmor::ime
