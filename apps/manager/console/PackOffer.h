// The texts of the offer of new add-on font packs: one message with their
// count and total size, and a bullet for each of the first three packs
// (description, or id when it has none, and size) with one more bullet for
// the rest.
#pragma once

#include <wx/string.h>

#include <vector>

#include "apps/manager/fonts/AddOnFontPackInfo.h"

namespace velmor::console {

struct PackOffer {
  wxString title;
  wxString message;
  std::vector<wxString> bullets;
  wxString closingLine;
};

PackOffer MakePackOffer(const std::vector<fonts::AddOnFontPackInfo>& newPacks);

}  // namespace velmor::console
