// The controller's debug lines. They show what the user types, so they are
// written only while the log's debug level is enabled (the debug setting), and
// a line is built only then: a key costs nothing for its log lines otherwise.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "ime/log/InputMethodLog.h"
#include "shared/text/StringConvert.h"

namespace velmor::ime {

inline bool DebugLogging() { return LogEnabled(LogType::Debug); }

inline void LogDebug(std::string_view line, std::string_view tag = {}) {
  if (DebugLogging()) Log(line, tag, LogType::Debug);
}

// `build` returns the line; it runs only while debug lines are written.
template <typename Build>
requires std::is_invocable_r_v<std::string, Build>
void LogDebug(Build&& build, std::string_view tag = {}) {
  if (DebugLogging()) Log(build(), tag, LogType::Debug);
}

// Text for a log line (ill-formed UTF-16 shows as U+FFFD).
inline std::string Utf8(std::u16string_view text) { return text::utf16ToUtf8Lenient(text); }

inline const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace velmor::ime
