/*
 * Sends the input method's log lines to the system log and creates key translators with that log
 * in place. The debug setting is copied into g_debug on installation and the filter consults only
 * that copy, so a later change of the setting shows only after another install.
 */
#include "ime/app/InputMethodPlatform.h"

#include "ime/app/InputMethodPreferences.h"
#include "ime/app/log/InputMethodLog.h"
#include "platform/settings.h"
#include "platform/system_log.h"

namespace velmor::ime {
namespace {

bool g_debug = false;

bool Enabled(LogType type) { return type != LogType::Debug || g_debug; }

void Write(LogType type, std::string_view line) {
  platform::LogLevel level = platform::LogLevel::Debug;
  switch (type) {
    case LogType::Debug:
      level = platform::LogLevel::Debug;
      break;
    case LogType::Info:
    case LogType::Default:
      level = platform::LogLevel::Info;
      break;
    case LogType::Error:
    case LogType::Fault:
      level = platform::LogLevel::Error;
      break;
  }
  platform::Log(level, line);
}

}  // namespace

void InstallPlatformLog() {
  // Read before the backend is set, so its filter starts with the current setting.
  g_debug = platform::DebugEnabled();
  SetLogBackend({Enabled, Write});
  keymap::SetKeyMapTraceEnabled(g_debug);
}

std::unique_ptr<keymap::KeyTranslatorKivraWindows> CreateKeyTranslator(std::int32_t layoutId) {
  InstallPlatformLog();
  return std::make_unique<keymap::KeyTranslatorKivraWindows>(layoutId, ReadStandardPreferenceBool);
}

}  // namespace velmor::ime
