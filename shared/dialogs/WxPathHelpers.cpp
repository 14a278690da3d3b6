/*
 * Wraps the wxWidgets file dialog and a few small string and bitmap helpers.
 */
#include "shared/dialogs/WxPathHelpers.h"

#include <wx/filedlg.h>
#include <wx/intl.h>

namespace velmor::dialogs {

// Extensions are given without a dot: "fpk" and "txt" give "fpk files (*.fpk)|*.fpk|txt files
// (*.txt)|*.txt".
wxString FileDialogWildcard(const std::vector<std::string>& extensions) {
  wxString wildcard;
  for (const std::string& extension : extensions) {
    const wxString ext = wxString::FromUTF8(extension);
    if (!wildcard.empty()) wildcard += "|";
    wildcard += ext + " files (*." + ext + ")|*." + ext;
  }
  return wildcard;
}

wxString PromptForFileName(const std::vector<std::string>& extensions, FileMode mode, const wxString& defaultName) {
  const bool open = mode == FileMode::Open;
  const wxString title = open ? _("Open file") : _("Save file");
  const long style = open ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  wxFileDialog dialog(nullptr, title, wxEmptyString, defaultName, FileDialogWildcard(extensions), style,
                      wxDefaultPosition, wxDefaultSize);
  // The empty string is the only sign of cancelling, so callers must test for it before using the
  // path.
  if (dialog.ShowModal() == wxID_CANCEL) return wxString();
  return dialog.GetPath();
}

wxBitmap LoadPngResource(int /*resourceNumber*/) { return wxNullBitmap; }

// "word#12" gives "word", and a text starting with "#" gives an empty string.
wxString ExtractWordFromString(const wxString& text) { return text.BeforeFirst('#'); }

}  // namespace velmor::dialogs
