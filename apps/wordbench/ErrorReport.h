// How the editor tells the user that something failed where it could not go
// on: one error box, the error's text in it.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

namespace velmor::wordbench {

// The text of the exception being handled (call inside a catch block).
wxString CurrentExceptionText();

// "<what>: <reason>" in an error box with the program's name as caption.
void ShowErrorMessage(const wxString& what, const wxString& reason, wxWindow* parent);

}  // namespace velmor::wordbench
