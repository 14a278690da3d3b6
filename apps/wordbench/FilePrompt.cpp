/*
 * Asks the user for a file to open or save, with the dialog's title, style and suggested name
 * following the mode.
 */
#include "apps/wordbench/FilePrompt.h"

#include <wx/filedlg.h>

#include <ctime>

#include "apps/wordbench/model/FileNames.h"

wxString PromptForFileName(const std::vector<std::string>& extensions, FileMode mode, const wxString& baseName) {
  const bool open = mode == FileMode::Open;
  // Only saving suggests a name, built from the base name, the extensions and the current time.
  const wxString defaultName = open ? wxString()
                                    : wxString::FromUTF8(velmor::wordbench::DefaultSaveName(
                                          baseName.utf8_string(), extensions, std::time(nullptr)));
  const long style = open ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  wxFileDialog dialog(nullptr, open ? "Open file" : "Save file", wxEmptyString, defaultName,
                      FileDialogWildcard(extensions), style);
  // Cancelling yields an empty string, which callers must check for.
  if (dialog.ShowModal() == wxID_CANCEL) return wxString();
  return dialog.GetPath();
}
