// The clean-up of the characters a user enters for a custom category.
#pragma once

#include <wx/string.h>

namespace velmor::palette {

// Every code point of `text` except the blank (U+0020), each once, in
// ascending code-point order. Line feeds, tabs and variation selectors stay
// (a selector then joins whichever character sorts before it). A text of
// blanks only gives an empty result.
wxString CleanupCharacters(const wxString& text);

}  // namespace velmor::palette
