#include "apps/reader/app/ReaderEvents.h"

wxDEFINE_EVENT(wxEVT_HIGHLIGHT_TEXT, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_DONE_READING, wxCommandEvent);
