// Text for the engine's diagnostic lines.
#pragma once

#include <string>

namespace velmor::engine {

// UTF-16 text as UTF-8 for a trace or dump line. Text that is not valid
// UTF-16 (a surrogate cut off by a trie edge, say) shows U+FFFD for each
// lone surrogate instead of failing: a diagnostic line never changes what a
// look-up answers.
std::string traceText(const std::u16string& text);

}  // namespace velmor::engine
