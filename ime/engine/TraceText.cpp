/*
 * Turns UTF-16 text into UTF-8 for trace lines through the shared lenient converter.
 */
#include "ime/engine/TraceText.h"

#include "shared/text/StringConvert.h"

namespace velmor::engine {

std::string traceText(const std::u16string& text) { return text::utf16ToUtf8Lenient(text); }

}  // namespace velmor::engine
