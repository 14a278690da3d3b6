#include "ime/engine/TraceText.h"

#include <stdexcept>

#include "shared/dialogs/StringConvert.h"

namespace velmorime {

std::string traceText(const std::u16string& text) {
  try {
    return utf16ToUtf8(text);
  } catch (const std::exception&) {
  }
  std::u16string repaired;
  repaired.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      repaired += unit;
      repaired += text[++i];
    } else if (high || low) {
      repaired += u'\uFFFD';
    } else {
      repaired += unit;
    }
  }
  return utf16ToUtf8(repaired);
}

}  // namespace velmorime
