// Deleting downloaded add-on packs that are no longer wanted, after an
// update check answered with the complete list of packs the service offers.
//
// A recorded pack is obsolete when the service no longer lists it, or lists
// it as shipped from a suite version this console has reached
// ("version_bundled_from"). Its file is deleted, and only once the file is
// gone does its record entry go. A recorded file outside the download folder
// is never touched; a recorded file that is already gone keeps its entry.
// Pack files in the download folder that the record does not list (left by a
// record that was lost) are deleted too, unless the record cannot be read.
#pragma once

#include <wx/string.h>

#include <vector>

#include "apps/manager/fonts/AddOnFontPackManager.h"

namespace velmor::console {

// The ids of the packs whose files were deleted (record order), then the
// names (without extension) of the unrecorded files deleted.
std::vector<wxString> RemoveObsoletePacks(fonts::AddOnFontPackManager& manager,
                                          const std::vector<fonts::AddOnFontPackInfo>& offered);

}  // namespace velmor::console
