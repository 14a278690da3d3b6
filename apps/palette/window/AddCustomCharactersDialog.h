// The dialog that adds or edits one of the user's own categories: a title
// and the characters, typed or pasted in any order. It checks nothing: the
// caller cleans the characters after OK.
#pragma once

#include <wx/dialog.h>

#include "apps/palette/model/UnicodeString.h"

class wxTextCtrl;

namespace velmor::palette {

class AddCustomCharactersDialog : public wxDialog {
 public:
  AddCustomCharactersDialog(wxWindow* parent, const wxString& windowTitle, const UnicodeString& title,
                            const UnicodeString& characters);

  // Read by the caller once the dialog has ended with OK.
  wxTextCtrl* m_titleText = nullptr;
  wxTextCtrl* m_charactersText = nullptr;
};

}  // namespace velmor::palette
