/*
 * Builds the form in which a category's title and characters are typed. The two texts passed in
 * are the fields' starting values, empty for a new category, and the caller reads the fields back
 * through the public pointers. The dialog's window owns the controls, so those pointers are good
 * only while the dialog exists.
 */
#include "apps/palette/window/AddCustomCharactersDialog.h"

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace velmor::palette {

AddCustomCharactersDialog::AddCustomCharactersDialog(wxWindow* parent, const wxString& windowTitle,
                                                     const UnicodeString& title, const UnicodeString& characters)
    : wxDialog(parent, wxID_ANY, windowTitle, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, "Category Title:"), 0, wxALL, 5);
  m_titleText = new wxTextCtrl(this, wxID_ANY, title.ToWxString());
  column->Add(m_titleText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  column->Add(new wxStaticText(this, wxID_ANY, "Characters:"), 0, wxALL, 5);
  m_charactersText =
      new wxTextCtrl(this, wxID_ANY, characters.ToWxString(), wxDefaultPosition, wxSize(-1, 100), wxTE_MULTILINE);
  m_charactersText->SetFont(
      wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Kivra Brelquine"));
  column->Add(m_charactersText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 5);

  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->AddSpacer(10);
  sizer->Add(column, 1, wxEXPAND);
  sizer->AddSpacer(10);
  // The order matters: fitting sets a minimum size from the contents, which the next two calls
  // replace with a fixed minimum and a roomier opening size.
  SetSizerAndFit(sizer);
  SetMinSize(wxSize(400, 300));
  SetSize(wxSize(450, 350));
}

}  // namespace velmor::palette
