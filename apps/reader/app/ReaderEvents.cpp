/*
 * Holds the one definition of each event type the header declares.
 */
#include "apps/reader/app/ReaderEvents.h"

namespace velmor::reader {

wxDEFINE_EVENT(wxEVT_HIGHLIGHT_TEXT, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_DONE_READING, wxCommandEvent);

}  // namespace velmor::reader
