/*
 * Checks the prompt dialog's button ids, selected index, wrap width, size and picture, and the
 * alert shown through it. Modal calls go through RunModal, which takes one function that shows the
 * dialog and another that presses a button or closes it while it is open, so that the call returns
 * and its result can be compared. Tests that only measure build the dialog without showing it.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "shared/dialogs/PromptDialog.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::dialogs {

namespace {

using velmor::testing::ButtonsOf;
using velmor::testing::Press;
using velmor::testing::RunModal;

// Returns the first direct child of type T, or null when there is none; deeper descendants are not
// searched.
template <typename T>
T* ChildOf(wxWindow* window) {
  for (wxWindow* child : window->GetChildren())
    if (auto* c = dynamic_cast<T*>(child)) return c;
  return nullptr;
}

TEST(PromptDialog, ButtonIdsAndTheSelectedIndex) {
  PromptDialog dialog(nullptr, "Title", "Choose", {"One", "Two", "Three", "Four", "Five"}, "");
  const auto buttons = ButtonsOf(&dialog);
  // Five labels were passed, but only the first four become buttons.
  ASSERT_EQ(buttons.size(), 4u);
  // Ids run from 5999 to 6002 in label order, so buttons[2] has id 6001 and is reported as index
  // 2.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->GetId(), 5999 + i);
  EXPECT_EQ(buttons[2]->GetLabel(), "Three");
  EXPECT_EQ(dialog.GetDefaultItem(), buttons[0]);
  // Before a press the index is -1, which cannot be mistaken for the first button's 0.
  EXPECT_EQ(dialog.GetSelectedIndex(), -1);
  const int result = RunModal([&] { return dialog.ShowModal(); }, [&] { Press(buttons[2]); });
  // The modal result only tells that a button was pressed; which one has to be read from
  // GetSelectedIndex().
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.GetSelectedIndex(), 2);
}

TEST(PromptDialog, WithoutButtonsOnlyTheCloseBoxEndsIt) {
  PromptDialog dialog(nullptr, "Title", "Nothing to press", {}, "");
  EXPECT_TRUE(ButtonsOf(&dialog).empty());
  const int result = RunModal([&] { return dialog.ShowModal(); }, [&] { dialog.Close(); });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dialog.GetSelectedIndex(), -1);
}

TEST(PromptDialog, WrapWidthFollowsTheParent) {
  EXPECT_EQ(PromptDialogWrapWidth(nullptr), 320);
  // The wrap width is four fifths of the parent's width with the fraction dropped: 999 * 0.8 =
  // 799.2 gives 799. Without a parent it is 320.
  for (const auto& [width, wrap] : {std::pair{1000, 800}, {999, 799}, {640, 512}}) {
    wxFrame parent(nullptr, wxID_ANY, "Parent", wxPoint(0, 0), wxSize(width, 500));
    EXPECT_EQ(PromptDialogWrapWidth(&parent), wrap);
  }
  wxString longMessage;
  for (int i = 0; i < 80; ++i) longMessage += "word ";
  wxFrame parent(nullptr, wxID_ANY, "Parent", wxPoint(0, 0), wxSize(1000, 700));
  PromptDialog dialog(&parent, "Title", longMessage, {"Ok"}, "");
  const int textWidth = ChildOf<wxStaticText>(&dialog)->GetBestSize().GetWidth();
  EXPECT_LE(textWidth, 800);
  EXPECT_GT(textWidth, 320);  // wrapped at the parent's width, not the default
}

TEST(PromptDialog, SizeNeverBelow400) {
  PromptDialog small(nullptr, "Title", "Short", {"Ok"}, "");
  EXPECT_EQ(small.GetSize(), wxSize(400, 400));
  EXPECT_EQ(small.GetMinSize(), wxSize(400, 400));

  wxString longMessage;
  for (int i = 0; i < 200; ++i) longMessage += "word ";
  PromptDialog tall(nullptr, "Title", longMessage, {"One", "Two", "Three", "Four"}, "");
  EXPECT_GT(tall.GetSize().GetHeight(), 400);
  EXPECT_GE(tall.GetSize().GetWidth(), 400);

  // Fixed sizing does not follow the content: the message that pushes the dialog above past 400 in
  // height leaves this one at 500 x 400.
  PromptDialog fixed(nullptr, "Title", longMessage, {"Ok"}, "", PromptDialogSizing::Fixed);
  EXPECT_EQ(fixed.GetSize(), wxSize(500, 400));
}

TEST(PromptDialog, PictureOrLoggedFailure) {
  const auto folder = velmor::testing::MakeTempDir("images");
  velmor::testing::WritePng(folder / "icon.png", 300, 120);
  {
    PromptDialog dialog(nullptr, "Title", "With picture", {"Ok"}, wxString::FromUTF8((folder / "icon.png").string()));
    auto* picture = ChildOf<wxStaticBitmap>(&dialog);
    ASSERT_NE(picture, nullptr);
    // The 300 x 120 file is shown as a square of 86, so its proportions are not kept.
    EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(86, 86));
  }
  const std::string missing = (folder / "missing.png").string();
  // Capturing must start before the dialog is constructed, because the failed load is logged
  // during construction.
  velmor::testing::CaptureFd capture(STDERR_FILENO);
  PromptDialog dialog(nullptr, "Title", "No picture", {"Ok"}, wxString::FromUTF8(missing));
  const std::string log = capture.Finish();
  EXPECT_NE(log.find("Failed to load image: " + missing), std::string::npos) << log;
  EXPECT_EQ(ChildOf<wxStaticBitmap>(&dialog), nullptr);
  EXPECT_EQ(ButtonsOf(&dialog).size(), 1u);
}

TEST(ShowAppAlert, OneOkButtonAndTheApplicationIcon) {
  const auto resources = velmor::testing::MakeTempDir("resources");
  setenv("VELMOR_RESOURCES_DIR", resources.c_str(), 1);
  velmor::testing::WritePng(resources / "AppIcon.png", 128, 128);
  velmor::testing::WritePng(resources / "Kivra_Icon.png", 64, 64);

  struct Seen {
    wxString title, label;
    wxSize size;
    bool picture = false;
  };
  // Returns the action to run while the alert is open. It copies what the checks need into seen,
  // as the dialog is created inside ShowAppAlert and may be gone once that returns. A failed
  // ASSERT leaves only this inner function, before the button is pressed.
  auto pressOk = [](Seen& seen) {
    return [&seen] {
      auto* dialog = velmor::testing::FindModalDialog<PromptDialog>();
      ASSERT_NE(dialog, nullptr);
      const auto buttons = ButtonsOf(dialog);
      ASSERT_EQ(buttons.size(), 1u);
      seen = {dialog->GetTitle(), buttons[0]->GetLabel(), dialog->GetSize(),
              ChildOf<wxStaticBitmap>(dialog) != nullptr};
      // Pressing comes last because it ends the dialog whose values were just read.
      Press(buttons[0]);
    };
  };
  Seen standard, wordbench;
  EXPECT_EQ(RunModal([] { return ShowAppAlert(nullptr, "Alert", "Something happened"); }, pressOk(standard)), wxID_OK);
  EXPECT_EQ(standard.title, "Alert");
  EXPECT_EQ(standard.label, "Ok");
  EXPECT_TRUE(standard.picture);
  EXPECT_EQ(standard.size, wxSize(400, 400));

  // Without AppIcon.png the picture must come from another file, which shows that the Wordbench
  // variant has its own icon. It also takes the size 500 x 400 instead of 400 x 400.
  std::filesystem::remove(resources / "AppIcon.png");
  EXPECT_EQ(
      RunModal([] { return ShowAppAlert(nullptr, "Alert", "Hi", AppAlertVariant::Wordbench); }, pressOk(wordbench)),
      wxID_OK);
  EXPECT_TRUE(wordbench.picture);  // "Kivra_Icon.png"
  EXPECT_EQ(wordbench.size, wxSize(500, 400));
}

}  // namespace

}  // namespace velmor::dialogs
