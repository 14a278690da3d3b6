/*
 * Switches the shared wxTheClipboard object to the primary selection, then to the clipboard if
 * that gave no text.
 */
#include "shared/app/SelectionText.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace velmor::app {
namespace {

wxString ReadFrom(bool primary) {
  wxString text;
  wxTheClipboard->UsePrimarySelection(primary);
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = data.GetText();
    }
    wxTheClipboard->Close();
  }
  // The switch is state of the shared object, so it is put back even when Open failed.
  wxTheClipboard->UsePrimarySelection(false);
  return text;
}

}  // namespace

wxString ReadSelectionText() {
  wxString text = ReadFrom(true);
  if (text.empty()) text = ReadFrom(false);
  return text;
}

}  // namespace velmor::app
