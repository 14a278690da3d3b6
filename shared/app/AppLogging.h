// A desktop program's log. InstallLogTarget makes the system log the sink of
// the suite's log (platform/system_log.h; standard error under tests, with
// the setting "LOG_STDERR" on) and sends the toolkit's log there too, under
// the category "app". No message ever opens a modal box: the programs show
// their own dialogs where the user must be told something.
#pragma once

#include <wx/log.h>

#include <string>

namespace velmor::app {

// For main(), before the toolkit starts: toolkit assertions are not
// reported, and the toolkit's log level is informational (debug messages are
// dropped) unless the debug setting is on.
void PrepareToolkit();

// Installs the program's log (call it first thing in OnInit, before anything
// logs). `identifier` names the program in the system log.
void InstallLogTarget(const std::string& identifier);

// The toolkit's log target that passes every message to the suite's log.
class ToolkitLogTarget : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
};

}  // namespace velmor::app
