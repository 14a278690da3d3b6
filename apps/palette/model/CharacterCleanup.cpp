/*
 * Passes the text through an ordered set, which both drops repeated code points and sorts the rest
 * before they are appended.
 */
#include "apps/palette/model/CharacterCleanup.h"

#include <set>

namespace velmor::palette {

wxString CleanupCharacters(const wxString& text) {
  std::set<wxUint32> codePoints;
  for (const wxUniChar c : text)
    if (c.GetValue() != 0x20) codePoints.insert(c.GetValue());
  wxString cleaned;
  for (const wxUint32 c : codePoints) cleaned.append(1, wxUniChar(c));
  return cleaned;
}

}  // namespace velmor::palette
