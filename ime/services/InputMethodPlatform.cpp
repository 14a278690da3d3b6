#include "ime/services/InputMethodPlatform.h"

#include "ime/log/InputMethodLog.h"
#include "ime/services/InputMethodPreferences.h"
#include "platform/settings.h"
#include "platform/system_log.h"

namespace velmor::ime {
namespace {

bool g_debug = false;

bool Enabled(LogType type) { return type != LogType::Debug || g_debug; }

void Write(LogType type, std::string_view line) { platform::Log(SystemLogLevel(type), line); }

}  // namespace

platform::LogLevel SystemLogLevel(LogType type) {
  switch (type) {
    case LogType::Debug:
      return platform::LogLevel::Debug;
    case LogType::Info:
      return platform::LogLevel::Info;
    case LogType::Default:
      return platform::LogLevel::Notice;
    case LogType::Error:
      return platform::LogLevel::Error;
    case LogType::Fault:
      return platform::LogLevel::Critical;
  }
  return platform::LogLevel::Debug;
}

void InstallPlatformLog() {
  g_debug = platform::DebugEnabled();
  SetLogBackend({Enabled, Write});
  keymap::SetKeyMapTraceEnabled(g_debug);
}

std::unique_ptr<keymap::KeyTranslatorKivraWindows> CreateKeyTranslator(std::int32_t layoutId) {
  InstallPlatformLog();
  return std::make_unique<keymap::KeyTranslatorKivraWindows>(layoutId, ReadStandardPreferenceBool);
}

}  // namespace velmor::ime
