// The engine's log categories and the text of its trace lines. Trace lines
// carry typed text: they are debug lines, written (and built) only while the
// engine's trace flag and the log's debug setting are both on.
#pragma once

#include <string>

#include "shared/log/Log.h"

namespace velmor::engine {

inline constexpr log::Category kEngineLog{"engine"};
inline constexpr log::Category kEnhancerLog{"enhancer"};

// UTF-16 text as UTF-8 for a trace or dump line. Text that is not valid
// UTF-16 (a surrogate cut off by a trie edge, say) shows U+FFFD for each
// lone surrogate instead of failing: a diagnostic line never changes what a
// look-up answers.
std::string traceText(const std::u16string& text);

}  // namespace velmor::engine
