// The parsed answer of the add-on pack update check and one offered pack.
// Members are named after the JSON keys they come from.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace velmor::fonts {

struct AddOnFontPackInfo {
  wxString pack_id;               // file name, record key, event payload
  wxString description;           // shown to the user; may be empty
  wxString download_url;          // address of the pack file
  std::int64_t file_size = 0;     // bytes
  wxString version_introduced;    // carried for the console
  wxString version_bundled_from;  // the console's obsolete-pack rule
  wxString platform;
  wxString status;
};

struct UpdateResponse {
  bool success = false;
  bool has_updates = false;
  wxString client_version;
  wxString platform;
  std::int32_t total_packs_available = 0;
  std::int64_t total_download_size = 0;  // bytes
  double total_download_size_mb = 0;
  std::vector<AddOnFontPackInfo> packs;  // in answer order
  wxString error;                        // the service's error, or why the answer could not be used
  wxString error_code;
};

}  // namespace velmor::fonts
