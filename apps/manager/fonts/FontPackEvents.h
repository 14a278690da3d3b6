// The events through which the add-on pack manager reports to the console
// and the progress dialog. All are wxCommandEvent with id 0, queued on the
// receiver and handled on the UI thread.
//  - wxEVT_UPDATE_CHECK_COMPLETE: once at the end of every check that was not
//    stopped; client data is a new UpdateResponse that the receiver owns and
//    deletes; event object: the manager that ran the check.
//  - wxEVT_DOWNLOAD_PROGRESS: once per downloaded pack, after its whole file
//    was written; string: the pack id; extra long: the bytes written.
//  - wxEVT_DOWNLOAD_COMPLETE: once per pack handed to DownloadFontPackAsync;
//    string: the pack id; int: 1 for success, 0 for failure.
#pragma once

#include <wx/event.h>

namespace velmor::fonts {

wxDECLARE_EVENT(wxEVT_UPDATE_CHECK_COMPLETE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_DOWNLOAD_PROGRESS, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_DOWNLOAD_COMPLETE, wxCommandEvent);

}  // namespace velmor::fonts
