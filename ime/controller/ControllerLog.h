// The input method's log category and what its debug lines use. Lines that
// show what the user types are debug lines (log::Debug): written only while
// the debug setting is on, and built only then, so a key costs nothing for
// its log lines otherwise.
#pragma once

#include <string>
#include <string_view>

#include "shared/log/Log.h"
#include "shared/text/StringConvert.h"

namespace velmor::ime {

inline constexpr log::Category kImeLog{"ime"};

// Text for a log line (ill-formed UTF-16 shows as U+FFFD).
inline std::string Utf8(std::u16string_view text) { return text::utf16ToUtf8Lenient(text); }

inline const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace velmor::ime
