/*
 * Turns a caught exception into text and shows failures in a message box.
 */
#include "apps/wordbench/ErrorReport.h"

#include <wx/msgdlg.h>

#include <exception>

#include "apps/wordbench/KivraPDictFrame.h"

namespace velmor::wordbench {

wxString CurrentExceptionText() {
  try {
    // Rethrows the current exception to sort it by type; with none active, this ends the program.
    throw;
  } catch (const std::exception& error) {
    return wxString::FromUTF8(error.what());
  } catch (...) {
    return "unknown error";
  }
}

void ShowErrorMessage(const wxString& what, const wxString& reason, wxWindow* parent) {
  wxMessageBox(what + ": " + reason, kWordbenchName, wxOK | wxICON_ERROR, parent);
}

}  // namespace velmor::wordbench
