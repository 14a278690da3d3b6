#include "ime/keymap/CompositionEdit.h"

#include "ime/keymap/KeyTranslator.h"
#include "ime/keymap/Utf16Text.h"

namespace velmor::keymap {
namespace {

int DigitValue(char16_t u) {
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= 0x0BE6 && u <= 0x0BEF) return u - 0x0BE6;  // Tamil digits ௦-௯
  return -1;
}

}  // namespace

void AppendComposition(std::u16string& composition, std::u16string_view translated) {
  bool deleting = false;
  for (std::size_t i = 0; i < translated.size(); ++i) {
    const char16_t u = translated[i];
    if (u == kDeleteMarker) {
      deleting = true;
      continue;
    }
    const int digit = DigitValue(u);
    if (deleting && digit >= 0) {
      RemoveLastChars(composition, static_cast<std::size_t>(digit));
      continue;
    }
    composition.push_back(u);
    if (IsHighSurrogate(u) && i + 1 < translated.size() && IsLowSurrogate(translated[i + 1]))
      composition.push_back(translated[++i]);
  }
}

}  // namespace velmor::keymap
