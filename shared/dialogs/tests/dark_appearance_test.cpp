// Runs with the dark GTK theme (GTK_THEME=Adwaita:dark).
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "shared/dialogs/ImageButtons.h"
#include "shared/dialogs/ToastNotification.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::dialogs {

namespace {

TEST(DarkAppearance, ThemedImageNames) {
  // The expectations below hold only for a dark appearance, so the test stops here under any other
  // theme.
  ASSERT_TRUE(isDarkMode());
  EXPECT_EQ(GetImageNameForTheme("ThDarkButtonFonts"), "ThDarkButtonFonts.png");
  EXPECT_EQ(GetImageNameForTheme("ThDarkButtonUninstall"), "ThDarkButtonUninstall.png");
  EXPECT_EQ(GetImageNameForTheme("Other.png"), "Other.png");

  const auto resources = velmor::testing::MakeTempDir("resources");
  // The variable must point at the temporary folder before the image is loaded; it stays set for
  // the rest of the process.
  setenv("VELMOR_RESOURCES_DIR", resources.c_str(), 1);
  velmor::testing::WritePng(resources / "ThDarkButtonFonts.png", 20, 10);
  // The logical name has to pass through the theme table to reach the file just written. At 20
  // wide it is below the limit of 64, so its size must come back unchanged.
  EXPECT_EQ(LoadImageBitmap("ThDarkButtonFonts", 64).GetSize(), wxSize(20, 10));
}

TEST(DarkAppearance, ToastColours) {
  auto* parent = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(0, 0), wxSize(600, 400));
  parent->Show();
  // The value 3 names no enumerator and is expected to take the same orange as Info.
  for (const auto& [type, colour] : {std::pair{MessageType::Info, wxColour(255, 165, 0)},
                                     {MessageType::Error, wxColour(255, 0, 0)},
                                     {static_cast<MessageType>(3), wxColour(255, 165, 0)}}) {
    // The duration of 100 seconds keeps the timer from closing the toast during the checks. Each
    // pass closes the toast of the pass before.
    auto* toast = new ToastNotification(parent, "Message", ToastPosition::Bottom, 100000, type);
    wxStaticText* text = nullptr;
    for (wxWindow* child : toast->GetChildren())
      if (!text) text = dynamic_cast<wxStaticText*>(child);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetForegroundColour(), colour);
    EXPECT_EQ(toast->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW).ChangeLightness(95));
  }
  // Destroying the parent takes its toasts with it, and the short event loop lets pending
  // deletions finish before the test ends.
  parent->Destroy();
  velmor::testing::RunEventLoopFor(50);
}

}  // namespace

}  // namespace velmor::dialogs
