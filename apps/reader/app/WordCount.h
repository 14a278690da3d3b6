// The word count the reader shows under its text.
#pragma once

#include <wx/string.h>

namespace velmor::reader {

// The number of tokens of the text separated by blanks, newlines and tabs
// (runs of separators make no empty words).
int CountWords(const wxString& text);

}  // namespace velmor::reader
