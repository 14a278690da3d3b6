// The editor's own configuration (the rows per page, "/RowCount"): a
// wxFileConfig in the suite's configuration folder,
// $XDG_CONFIG_HOME/velmor/Wordbench.conf.
#pragma once

#include <wx/config.h>

namespace velmor::wordbench {

// The configuration, opened on first use and kept for the process (flush
// after writing).
wxConfigBase& WordbenchConfig();

// Where it is kept.
wxString WordbenchConfigPath();

}  // namespace velmor::wordbench
