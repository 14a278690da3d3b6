/*
 * Applies a translator's result to the composition: plain characters are appended, while digits
 * after a delete marker take characters off its end. Surrogate pairs are added and removed whole.
 */
#include "ime/app/keymap/CompositionEdit.h"

#include "ime/app/keymap/KeyTranslator.h"

namespace velmor::keymap {
namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

int DigitValue(char16_t u) {
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= 0x0BE6 && u <= 0x0BEF) return u - 0x0BE6;  // Tamil digits ௦-௯
  return -1;
}

// Counts a surrogate pair as one character and stops early when the text runs out.
void RemoveLast(std::u16string& text, int count) {
  for (; count > 0 && !text.empty(); --count) {
    const char16_t last = text.back();
    text.pop_back();
    if (IsLow(last) && !text.empty() && IsHigh(text.back())) text.pop_back();
  }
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
    // Each digit acts by itself: after the marker, 1 and then 2 remove three characters, not
    // twelve.
    if (deleting && digit >= 0) {
      RemoveLast(composition, digit);
      continue;
    }
    composition.push_back(u);
    if (IsHigh(u) && i + 1 < translated.size() && IsLow(translated[i + 1])) composition.push_back(translated[++i]);
  }
}

}  // namespace velmor::keymap
