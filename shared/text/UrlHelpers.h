// URL percent-encoding, the system dictionary look-up and the app group's
// shared preferences and container, in their byte-string (UTF-8) forms. The
// wxString forms of the desktop programs are in AppGroupAccess.h.
#pragma once

#include <string>

namespace velmor::text {

// Keeps ASCII letters, digits and "-._~"; every other byte becomes "%" and two
// lower-case hexadecimal digits.
std::string urlEncode(const std::string& text);

// The same rule with upper-case hexadecimal digits.
std::string urlEncodeUpper(const std::string& text);

// Opens "dict://<encoded word>" with the handler registered for the scheme.
// Writes "Looking up: ..." and "URL: ..." to standard output only while the
// debug setting is on (the word is text the user typed).
void lookupInSystemDictionary(const std::string& word);

// "<container>/Library/Application Support" of the app group, created when
// missing; empty (and a line in the system log) when the container cannot be
// reached or the folder cannot be made.
std::string AppGroupApplicationSupportDirectory(const std::string& appGroup);

// True when the app group's shared container can be reached.
bool AppGroupContainerReachable(const std::string& appGroup);

}  // namespace velmor::text
