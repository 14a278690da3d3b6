#include "apps/wordbench/WordbenchConfig.h"

#include <wx/fileconf.h>

#include <filesystem>
#include <system_error>

#include "platform/private_dir.h"
#include "platform/settings.h"

namespace velmor::wordbench {

wxString WordbenchConfigPath() {
  std::filesystem::path folder = velmor::platform::ConfigDir();
  if (folder.empty()) folder = ".";
  return wxString::FromUTF8((folder / "Wordbench.conf").string());
}

namespace {
// Not destroyed at exit: its destructor would write the file after the
// toolkit has been cleaned up. Every change is flushed when it is made.
wxFileConfig* g_config = nullptr;
}  // namespace

wxConfigBase& WordbenchConfig() {
  if (!g_config) {
    const wxString path = WordbenchConfigPath();
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path.utf8_string()).parent_path();
    velmor::platform::MakePrivateFolders(folder, folder, ignored);
    g_config = new wxFileConfig("Wordbench", wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    g_config->SetUmask(077);
  }
  return *g_config;
}

void CloseWordbenchConfig() {
  delete g_config;
  g_config = nullptr;
}

}  // namespace velmor::wordbench
