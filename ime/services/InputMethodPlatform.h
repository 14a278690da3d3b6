// Connects the input method's portable parts to this platform.
#pragma once

#include <cstdint>
#include <memory>

#include "ime/keymap/KeyTranslatorKivraWindows.h"
#include "ime/log/InputMethodLog.h"
#include "platform/system_log.h"

namespace velmor::ime {

// The input method's log goes to the system log; its debug lines, and the key
// map's "Debug: " trace, only while the debug setting is on (read now).
void InstallPlatformLog();

// The system log's level of a log type: debug, info, notice (the default
// type), error, and critical (fault).
platform::LogLevel SystemLogLevel(LogType type);

// A key translator for a layout that reads its preferences from the input
// method's standard preferences; installs the platform log first.
std::unique_ptr<keymap::KeyTranslatorKivraWindows> CreateKeyTranslator(std::int32_t layoutId);

}  // namespace velmor::ime
