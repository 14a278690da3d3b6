// Where the store's messages go. Lines are UTF-8 on the narrow standard
// streams (the wide streams garble Tamil on Linux). A line that carries text
// the user typed (a word, an entry) is written only while the debug setting
// is on.
#pragma once

#include <string>

namespace velmor::userdict {

void errorLine(const std::string& text);   // standard error
void outputLine(const std::string& text);  // standard output

// Standard output, only while the debug setting is on.
void debugOutputLine(const std::string& text);
bool debugOutputEnabled();

// UTF-8 form of wide text for a message; never throws (an unconvertible
// character becomes U+FFFD).
std::string messageText(const std::wstring& text);

}  // namespace velmor::userdict
