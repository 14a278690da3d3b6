#include "shared/app/AppLogging.h"

#include <wx/debug.h>

#include <cstdio>

#include "platform/settings.h"
#include "platform/system_log.h"

namespace velmor::app {

using platform::LogLevel;

bool LogToStandardError() {
  const std::string value = platform::SettingOr("LOG_STDERR", "");
  return value == "1" || value == "true" || value == "yes" || value == "on";
}

void PrepareToolkit() {
  wxSetAssertHandler(nullptr);
  wxLog::SetLogLevel(platform::DebugEnabled() ? wxLOG_Debug : wxLOG_Info);
}

void InstallLogTarget(const std::string& identifier) {
  platform::SetLogIdentifier(identifier);
  wxLog* target = nullptr;
  if (LogToStandardError()) {
    target = new wxLogStderr(nullptr, wxConvWhateverWorks);
  } else {
    target = new SystemLogTarget;
  }
  delete wxLog::SetActiveTarget(target);
}

void SystemLogTarget::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
  LogLevel mapped = LogLevel::Info;
  if (level <= wxLOG_Error) {
    mapped = LogLevel::Error;
  } else if (level == wxLOG_Warning) {
    mapped = LogLevel::Warning;
  } else if (level >= wxLOG_Debug) {
    mapped = LogLevel::Debug;
  }
  platform::Log(mapped, message.utf8_string());
}

}  // namespace velmor::app
