#include "ime/windows/AboutPanel.h"

namespace velmor::ime {

wxAboutDialogInfo AboutInfo(const std::string& version) {
  wxAboutDialogInfo info;
  info.SetName("Velmor Kivra");
  if (!version.empty()) info.SetVersion(wxString::FromUTF8(version));
  return info;
}

void ShowAboutPanel(const std::string& version) { wxAboutBox(AboutInfo(version)); }

}  // namespace velmor::ime
