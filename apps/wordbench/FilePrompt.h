// The editor's file prompt: "Open file" for one existing file, or "Save
// file" proposing "<base>-YYYYMMDD-HHMMSS.<first extension>" and confirming
// the overwriting of an existing file.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "shared/dialogs/WxPathHelpers.h"

// Extensions without the dot; the chosen path, or empty when cancelled.
wxString PromptForFileName(const std::vector<std::string>& extensions, FileMode mode, const wxString& baseName);
