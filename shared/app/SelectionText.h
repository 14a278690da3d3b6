// The text the user has selected, for the selection entry point: the X11
// primary selection, or the clipboard when the selection holds no text.
#pragma once

#include <wx/string.h>

namespace velmor::app {

// Empty when neither holds text (or the clipboard cannot be opened).
wxString ReadSelectionText();

}  // namespace velmor::app
