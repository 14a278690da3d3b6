#include "ime/engine/TraceText.h"

#include "shared/text/StringConvert.h"

namespace velmorime {

std::string traceText(const std::u16string& text) { return utf16ToUtf8Lenient(text); }

}  // namespace velmorime
