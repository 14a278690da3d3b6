// The store's log category and the text of its messages. Lines go to the
// suite's log (shared/log/Log.h); a line that carries text the user typed (a
// word, an entry) is a debug line, written only while the debug setting is
// on.
#pragma once

#include <string>

#include "shared/log/Log.h"

namespace velmor::userdict {

inline constexpr log::Category kStoreLog{"store"};

// UTF-8 form of wide text for a message; never throws (an unconvertible
// character becomes U+FFFD).
std::string messageText(const std::wstring& text);

}  // namespace velmor::userdict
