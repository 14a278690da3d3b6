// The colours of what the input method draws itself (the candidate list, the
// toast, the settings form's background and labels) in an app theme: Light
// and Dark are fixed schemes; System takes the desktop's colours. Native
// controls keep the desktop's theme, since GTK applies one per process.
#pragma once

#include <wx/colour.h>

#include "ime/controller/PreferenceKeys.h"

namespace velmor::ime {

struct ThemeColours {
  bool dark = false;
  wxColour background;  // the control background behind the list and the form
  // Label colours may be translucent (drawn over what is beneath).
  wxColour primary;       // the primary label colour
  wxColour secondary;     // the secondary label colour (row numbers, annotations)
  wxColour accent;        // the selected row
  wxColour selectedText;  // a selected word: white
  wxColour disabled;      // the disabled control text (a disabled page arrow)
  wxColour userWord;      // a user's word: sRGB (0.8, 0.5, 0.0)
  wxColour separator;     // the line after each row of a horizontal list
  // The thin line around the candidate list, which sets it apart from the
  // document beneath: an X11 window casts no shadow without a compositor,
  // and the list's background is the document's own white (or near black).
  wxColour border;
};

ThemeColours ColoursFor(AppTheme theme);

// The opaque colour a translucent one shows over `background`.
wxColour Over(const wxColour& colour, const wxColour& background);

}  // namespace velmor::ime
