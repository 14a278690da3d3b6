/*
 * Edits the composition in place in one pass over the translated text, with a flag that decides
 * whether a digit deletes or is text.
 */
#include "ime/keymap/CompositionEdit.h"

#include "ime/keymap/KeyTranslator.h"
#include "ime/keymap/Utf16Text.h"

namespace velmor::keymap {

void AppendComposition(std::u16string& composition, std::u16string_view translated) {
  bool deleting = false;
  for (std::size_t i = 0; i < translated.size(); ++i) {
    const char16_t u = translated[i];
    // Tested first, so a marker inside a count is dropped too and the count stays open.
    if (u == kDeleteMarker) {
      deleting = true;
      continue;
    }
    if (deleting) {
      const int digit = DeleteCountDigit(u);
      if (digit >= 0) {
        RemoveLastChars(composition, static_cast<std::size_t>(digit));
        continue;
      }
      // The count is over: the text follows.
      deleting = false;
      if (u == kDeleteCountEnd) continue;
    }
    composition.push_back(u);
    // The bounds test comes before the look ahead; an unpaired high surrogate at the end is
    // appended alone.
    if (IsHighSurrogate(u) && i + 1 < translated.size() && IsLowSurrogate(translated[i + 1]))
      composition.push_back(translated[++i]);
  }
}

}  // namespace velmor::keymap
