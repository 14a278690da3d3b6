/*
 * Defines, once for the program, the three event types that the header declares.
 */
#include "apps/manager/fonts/FontPackEvents.h"

namespace velmor::fonts {

wxDEFINE_EVENT(wxEVT_UPDATE_CHECK_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_DOWNLOAD_PROGRESS, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_DOWNLOAD_COMPLETE, wxCommandEvent);

}  // namespace velmor::fonts
