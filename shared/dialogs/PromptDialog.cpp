/*
 * Builds a message box from top to bottom, picture, message and button column, then sizes and
 * centres it. A press is turned from the button's identifier into an index kept in the dialog, and
 * the modal loop ends with the same result for each button, so an owner offering several must read
 * the index after ShowModal returns. ShowAppAlert wraps this in a one-button box that blocks until
 * it is closed.
 */
#include "shared/dialogs/PromptDialog.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/resources_dir.h"

namespace velmor::dialogs {

namespace {

constexpr int kImageSize = 86;
constexpr int kMinSide = 390, kSizeMargin = 10;  // never smaller than 400 by 400
constexpr int kFixedWidth = 500, kFixedHeight = 400;

// The picture scaled to 86 by 86, or an invalid bitmap when it does not load.
wxBitmap LoadPicture(const wxString& path) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxImage image;
  {
    wxLogNull quiet;  // our own line below says what failed
    if (!wxFileExists(path) || !image.LoadFile(path, wxBITMAP_TYPE_PNG)) return wxBitmap();
  }
  // Both sides are set to 86 whatever the source measures, so proportions are kept only for a
  // square picture.
  image.Rescale(kImageSize, kImageSize, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image);
}

}  // namespace

int PromptDialogWrapWidth(const wxWindow* parent) {
  if (!parent) return 320;
  // Integer division rounds down: a parent 801 wide gives 3204 / 5 = 640.
  return parent->GetSize().GetWidth() * 4 / 5;
}

PromptDialog::PromptDialog(wxWindow* parent, const wxString& title, const wxString& message,
                           const std::vector<wxString>& buttonLabels, const wxString& imagePath,
                           PromptDialogSizing sizing)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);

  if (!imagePath.empty()) {
    const wxBitmap picture = LoadPicture(imagePath);
    if (picture.IsOk()) {
      mainSizer->Add(new wxStaticBitmap(this, wxID_ANY, picture), 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 20);
    } else {
      wxLogError("Failed to load image: %s", imagePath);
    }
  }

  auto* textSizer = new wxBoxSizer(wxVERTICAL);
  // This stretch and its twin below the text share spare height equally, which keeps the message
  // vertically centred.
  textSizer->Add(0, 0, 1, wxEXPAND);
  auto* text = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
  // Wrapping has to come before the sizer is measured, because the line count decides the height
  // of the content.
  text->Wrap(PromptDialogWrapWidth(parent));
  textSizer->Add(text, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 20);
  textSizer->Add(0, 0, 1, wxEXPAND);
  mainSizer->Add(textSizer, 1, wxEXPAND | wxALL, 20);

  auto* buttonSizer = new wxBoxSizer(wxVERTICAL);
  wxButton* first = nullptr;
  for (size_t i = 0; i < std::min(buttonLabels.size(), kMaxButtons); ++i) {
    // Identifiers run on from the first, which lets OnButtonClicked recover the position by
    // subtraction: 6001 - 5999 = 2 is the third button.
    auto* button = new wxButton(this, kFirstButtonId + static_cast<int>(i), buttonLabels[i]);
    buttonSizer->Add(button, 0, wxEXPAND | wxALL, 10);
    button->Bind(wxEVT_BUTTON, &PromptDialog::OnButtonClicked, this);
    if (!first) first = button;
  }
  mainSizer->Add(buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 20);

  SetSizer(mainSizer);
  if (sizing == PromptDialogSizing::Fixed) {
    SetSize(kFixedWidth, kFixedHeight);
  } else {
    const wxSize min = mainSizer->GetMinSize();
    // A content width of 300 becomes 390 + 10 = 400, and one of 450 becomes 460.
    const wxSize size(std::max(min.GetWidth(), kMinSide) + kSizeMargin,
                      std::max(min.GetHeight(), kMinSide) + kSizeMargin);
    SetMinSize(size);
    SetSize(size);
  }
  Centre(wxBOTH);

  // The first button answers the Enter key; an empty label list leaves the dialog without a
  // default.
  if (first) first->SetDefault();
}

PromptDialog::~PromptDialog() = default;

void PromptDialog::OnButtonClicked(wxCommandEvent& event) {
  m_selectedIndex = event.GetId() - kFirstButtonId;
  EndModal(wxID_OK);
}

int ShowAppAlert(wxWindow* parent, const wxString& title, const wxString& message, AppAlertVariant variant) {
  const bool wordbench = variant == AppAlertVariant::Wordbench;
  const char* iconName = wordbench ? "Kivra_Icon.png" : "AppIcon.png";
  const auto resources = velmor::platform::ResourcesDir();
  // Without a resources folder the path stays empty, so the dialog leaves the picture out and logs
  // nothing.
  const wxString imagePath = resources.empty() ? wxString() : wxString::FromUTF8((resources / iconName).string());
  PromptDialog dialog(parent, title, message, {"Ok"}, imagePath,
                      wordbench ? PromptDialogSizing::Fixed : PromptDialogSizing::FitContent);
  return dialog.ShowModal();
}

}  // namespace velmor::dialogs
