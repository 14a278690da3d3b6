// The editor's own configuration (the rows per page, "/RowCount"): a
// wxFileConfig in the suite's configuration folder,
// $XDG_CONFIG_HOME/velmor/Wordbench.conf.
#pragma once

#include <wx/config.h>

namespace velmor::wordbench {

// The configuration, opened on first use and kept until closed (flush after
// writing). The UI thread's.
wxConfigBase& WordbenchConfig();

// Closes it; the next use opens it again from its file (a test's fresh
// configuration folder).
void CloseWordbenchConfig();

// Where it is kept.
wxString WordbenchConfigPath();

}  // namespace velmor::wordbench
