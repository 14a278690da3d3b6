// The app group's shared preferences and container for the desktop programs
// (wxString forms), and the upper-case URL encoding of wide text.
#pragma once

#include <wx/string.h>

namespace velmor::dialogs {

// Percent-encodes the text's UTF-8 bytes with upper-case hexadecimal digits;
// text that cannot be converted to UTF-8 gives the empty result.
wxString urlEncode(const wxString& text);

// The string stored under the key in the app group's preferences, or empty.
wxString ReadFromAppGroupUserDefaults(const wxString& key, const wxString& appGroup);
void WriteToAppGroupUserDefaults(const wxString& key, const wxString& value, const wxString& appGroup);

// "<container>/Library/Application Support", created when missing, or empty.
wxString GetAppGroupApplicationSupportDirectory(const wxString& appGroup);
bool CheckAppGroupAccess(const wxString& appGroup);

}  // namespace velmor::dialogs
