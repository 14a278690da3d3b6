/*
 * Builds the whole dialog in its constructor: the text is written into the rich-text control
 * first, then AddButtons fills the row below it. Each button ends the modal loop with its own
 * identifier, except that Yes goes through OnYes, which may ask again first.
 * ShowRichBulletMessageBox wraps this in one blocking call.
 */
#include "shared/dialogs/BulletPointDialog.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

namespace velmor::dialogs {

namespace {

// Sizes in pixels (the dialog's inside); spacing and indents in tenths of a millimetre.
constexpr int kDialogWidth = 480, kDialogHeight = 380;
// The text area's starting size: in the 480 wide dialog, margins of 10 on both sides let the sizer
// widen it to 460.
constexpr int kTextWidth = 450, kTextHeight = 280;
constexpr int kSpacingAfter = 20, kBulletIndent = 40, kBulletSubIndent = 20;

}  // namespace

BulletPointDialog::BulletPointDialog(wxWindow* parent, const wxString& title, const wxString& message,
                                     const wxArrayString& bullets, const wxString& closingText,
                                     const wxString& confirmText, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_confirmText(confirmText) {
  // The area inside the window manager's frame: sized as a whole, the
  // title bar would take the last line of the text.
  SetClientSize(kDialogWidth, kDialogHeight);

  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  m_text = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(kTextWidth, kTextHeight),
                              wxRE_MULTILINE | wxRE_READONLY);

  // Styles apply to what is written between Begin and End, so each pair must stay balanced and
  // nested. The spacing of 20 puts 2 mm after every paragraph.
  m_text->BeginParagraphSpacing(0, kSpacingAfter);
  if (!message.empty()) {
    m_text->BeginBold();
    m_text->WriteText(message);
    m_text->EndBold();
    m_text->Newline();
    m_text->Newline();
  }
  for (const wxString& bullet : bullets) {
    // The Newline comes before the End call, so that the paragraph is finished while the bullet
    // style still applies. The indents of 40 and 20 put the bullet at 4 mm and its text at 6 mm.
    m_text->BeginStandardBullet(wxT("standard/circle"), kBulletIndent, kBulletSubIndent);
    m_text->WriteText(bullet);
    m_text->Newline();
    m_text->EndStandardBullet();
  }
  if (!closingText.empty()) {
    m_text->Newline();
    m_text->WriteText(closingText);
  }
  m_text->EndParagraphSpacing();
  // Writing left the insertion point at the end; a long list would otherwise open scrolled down.
  m_text->SetInsertionPoint(0);
  m_text->ShowPosition(0);

  auto* buttonSizer = new wxBoxSizer(wxHORIZONTAL);
  AddButtons(buttonSizer, style);
  mainSizer->Add(m_text, 1, wxEXPAND | wxALL, 10);
  mainSizer->Add(buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 10);
  SetSizer(mainSizer);
  Layout();
  CentreOnParent(wxBOTH);
}

void BulletPointDialog::AddButtons(wxSizer* row, long style) {
  auto add = [&](wxWindowID id, const wxString& label) {
    auto* button = new wxButton(this, id, label);
    row->Add(button, 0, wxALL, 5);
    return button;
  };
  // The inner handler copies the identifier, because it runs long after this function has
  // returned.
  auto endWith = [this](wxWindowID id) { return [this, id](wxCommandEvent&) { EndModal(id); }; };
  wxButton* byDefault = nullptr;

  // Either bit is enough for both buttons. With wxOK alone this test fails and the next one,
  // finding no wxCANCEL, gives the single OK.
  if (style & (wxYES | wxNO)) {
    wxButton* yes = add(wxID_YES, "Yes");
    wxButton* no = add(wxID_NO, "No");
    yes->Bind(wxEVT_BUTTON, &BulletPointDialog::OnYes, this);
    no->Bind(wxEVT_BUTTON, endWith(wxID_NO));
    if (style & wxNO_DEFAULT) byDefault = no;
  } else if (!(style & wxOK) || !(style & wxCANCEL)) {
    wxButton* ok = add(wxID_OK, "OK");
    ok->Bind(wxEVT_BUTTON, endWith(wxID_OK));
    byDefault = ok;
  } else {
    wxButton* ok = add(wxID_OK, "OK");
    wxButton* cancel = add(wxID_CANCEL, "Cancel");
    ok->Bind(wxEVT_BUTTON, endWith(wxID_OK));
    cancel->Bind(wxEVT_BUTTON, endWith(wxID_CANCEL));
    if (style & wxCANCEL_DEFAULT) byDefault = cancel;
  }
  if (byDefault) byDefault->SetDefault();
}

void BulletPointDialog::OnYes(wxCommandEvent&) {
  if (m_confirmText.empty()) {
    EndModal(wxID_YES);
    return;
  }
  wxMessageDialog confirm(this, m_confirmText, "Confirm", wxYES_NO | wxICON_QUESTION);
  // Any other answer leaves this dialog open, so the person can still choose No.
  if (confirm.ShowModal() == wxID_YES) EndModal(wxID_YES);
}

int ShowRichBulletMessageBox(wxWindow* parent, const wxString& title, const wxString& message,
                             const wxArrayString& bullets, const wxString& closingText, const wxString& confirmText,
                             long style) {
  BulletPointDialog dialog(parent, title, message, bullets, closingText, confirmText, style);
  return dialog.ShowModal();
}

}  // namespace velmor::dialogs
