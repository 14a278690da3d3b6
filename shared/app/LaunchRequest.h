// The desktop programs' command line: one optional URL (how the desktop
// hands a program the URL it was opened with) and, for programs with a
// selection entry point, the switch "--selection" (the Linux form of a
// Services entry: read the selected text and hand it over).
#pragma once

#include <wx/string.h>

#include <optional>

#include "shared/app/HandOverMessage.h"

namespace velmor::app {

struct LaunchRequest {
  wxString url;            // the URL argument; empty when none was given
  bool selection = false;  // "--selection" was given
};

// Parses the arguments (argv[0] is the program). Options start with "-";
// "--selection" is known only when `withSelection` is set. Returns nothing
// when the line does not parse (an unknown option, more than one argument),
// with the parser's error and usage text in `*usage`.
std::optional<LaunchRequest> ParseLaunchCommandLine(int argc, const wxChar* const* argv, bool withSelection,
                                                    wxString* usage);

// What this copy hands to a running one: the selected text (ReadSelectionText)
// for "--selection", else the URL, else only the wish to come to the front.
HandOverMessage HandOverFor(const LaunchRequest& request);

}  // namespace velmor::app
