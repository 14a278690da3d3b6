// The input method's About panel: the desktop's standard About dialog with
// the suite's version text (empty when the manager has published none).
#pragma once

#include <wx/aboutdlg.h>

#include <string>

namespace velmor::ime {

wxAboutDialogInfo AboutInfo(const std::string& version);
void ShowAboutPanel(const std::string& version);

}  // namespace velmor::ime
