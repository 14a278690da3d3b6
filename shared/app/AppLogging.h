// Where a desktop program's toolkit log goes. Under tests (the setting
// "LOG_STDERR" on, see platform/settings.h) every message goes to standard
// error; otherwise to the system log under the program's identifier. Either
// way no message ever opens a modal box: the programs show their own
// dialogs where the user must be told something.
#pragma once

#include <wx/log.h>

#include <string>

namespace velmor::app {

// For main(), before the toolkit starts: toolkit assertions are not
// reported, and the log level is informational (debug messages are dropped)
// unless the debug setting is on.
void PrepareToolkit();

// Makes the program's log target the active one (call it first thing in
// OnInit, before anything logs). `identifier` names the program in the
// system log.
void InstallLogTarget(const std::string& identifier);

// True when the setting "LOG_STDERR" is on (tests set it).
bool LogToStandardError();

// The log target that writes to the system log (platform/system_log.h):
// the message alone, the system log adds the time and the program.
class SystemLogTarget : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
};

}  // namespace velmor::app
