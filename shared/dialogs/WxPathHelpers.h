// The wxWidgets side of the path and file helpers: the file-name prompt, the
// word part of a look-up string and the debug log line.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <string>
#include <vector>

namespace velmor::dialogs {

// What the file prompt asks for; every value other than Open is a save.
enum class FileMode : int { Open = 0, Save = 1 };

// The wildcard of the file prompt: per extension "ext files (*.ext)|*.ext",
// joined with "|"; empty for no extensions.
wxString FileDialogWildcard(const std::vector<std::string>& extensions);

// Asks for one file ("Open file": an existing file; "Save file": confirms
// overwriting) with no parent window. The chosen path, or empty when
// cancelled.
wxString PromptForFileName(const std::vector<std::string>& extensions, FileMode mode,
                           const wxString& defaultName = wxString());

// Always the null bitmap; the number is not used.
wxBitmap LoadPngResource(int resourceNumber);

// The text before the first "#", or the whole text when it has none.
wxString ExtractWordFromString(const wxString& text);

}  // namespace velmor::dialogs
