// The events of a reading. wxEVT_HIGHLIGHT_TEXT: the index of the line to
// colour, or -1 to clear the colouring (posted by the reader to itself).
// wxEVT_DONE_READING: a reading has played its last line (posted to the
// window); its extra long is the number of the reading run it ends.
#pragma once

#include <wx/event.h>

namespace velmor::reader {

wxDECLARE_EVENT(wxEVT_HIGHLIGHT_TEXT, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_DONE_READING, wxCommandEvent);

}  // namespace velmor::reader
