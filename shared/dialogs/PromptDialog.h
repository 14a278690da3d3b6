// The suite's own message box: an optional picture, a centred wrapped message
// and up to four buttons stacked one above the other. The owner learns which
// button closed it by the button's position in the list it gave.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <vector>

namespace velmor::dialogs {

// How the dialog sizes itself: to its content (never below 400 by 400), or
// the word-list editor's fixed 500 by 400.
enum class PromptDialogSizing { FitContent, Fixed };

class PromptDialog : public wxDialog {
 public:
  static constexpr int kFirstButtonId = 5999;
  static constexpr size_t kMaxButtons = 4;

  // Button i (0 to 3) gets the identifier 5999 + i; labels after the fourth
  // are ignored. An image that does not load is logged ("Failed to load
  // image: %s") and left out; an empty image path means no picture.
  PromptDialog(wxWindow* parent, const wxString& title, const wxString& message,
               const std::vector<wxString>& buttonLabels, const wxString& imagePath,
               PromptDialogSizing sizing = PromptDialogSizing::FitContent);
  ~PromptDialog() override;

  // Sets the selected index from the pressed button and ends the modal loop
  // with wxID_OK.
  void OnButtonClicked(wxCommandEvent& event);

  // 0-based position of the button that closed the dialog; -1 before any
  // press (and when it was closed by its close box).
  int GetSelectedIndex() const { return m_selectedIndex; }

 private:
  int m_selectedIndex = -1;
};

// Width the message is wrapped to: 80 % of the parent's full width, or 320
// without a parent.
int PromptDialogWrapWidth(const wxWindow* parent);

// Which program's build of the alert to show.
enum class AppAlertVariant {
  Standard,  // "AppIcon.png", sized to its content
  Wordbench  // the word-list editor's: "Kivra_Icon.png", fixed 500 by 400
};

// A PromptDialog with the application's icon from the resources folder and a
// single "Ok" button; returns the modal result (wxID_OK when "Ok" was pressed).
int ShowAppAlert(wxWindow* parent, const wxString& title, const wxString& message,
                 AppAlertVariant variant = AppAlertVariant::Standard);

}  // namespace velmor::dialogs
