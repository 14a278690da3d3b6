/*
 * Passes wxWidgets log records to the suite's log, translating the toolkit's level of each into
 * one of the suite's own.
 */
#include "shared/app/AppLogging.h"

#include <wx/debug.h>

#include "platform/settings.h"
#include "platform/system_log.h"
#include "shared/log/Log.h"

namespace velmor::app {
namespace {

constexpr log::Category kLog{"app"};

log::Level LevelOf(wxLogLevel level) {
  // The toolkit numbers its levels from most to least severe, so fatal errors fall under `<=` and
  // trace messages under `>=` below.
  if (level <= wxLOG_Error) return log::Level::Error;
  if (level == wxLOG_Warning) return log::Level::Warning;
  if (level >= wxLOG_Debug) return log::Level::Debug;
  return log::Level::Info;
}

}  // namespace

void PrepareToolkit() {
  wxSetAssertHandler(nullptr);
  wxLog::SetLogLevel(platform::DebugEnabled() ? wxLOG_Debug : wxLOG_Info);
}

void InstallLogTarget(const std::string& identifier) {
  platform::InstallSystemLog(identifier);
  // SetActiveTarget hands back the previous target, now owned by the caller, hence the delete.
  delete wxLog::SetActiveTarget(new ToolkitLogTarget);
}

void ToolkitLogTarget::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
  log::Write(kLog, LevelOf(level), [&] { return message.utf8_string(); });
}

}  // namespace velmor::app
