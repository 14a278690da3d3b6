// The preview under a dark appearance (this test program runs with a dark
// GTK theme): pale, translucent guide lines.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cstdlib>

#include "apps/palette/window/CharacterDisplay.h"
#include "testing/gui_test_support.h"

namespace velmor::palette {

namespace {

TEST(DarkPreview, GuideLinesArePaleAndTranslucent) {
  ASSERT_TRUE(IsDarkMode());
  EXPECT_EQ(CharacterDisplay::GuideColour(true), wxColour(230, 240, 255, 100));

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(30, 30), wxSize(200, 200));
  auto* display = new CharacterDisplay(frame, wxID_ANY);
  display->SetCharacter(L"\U00011313");
  wxBitmap bitmap(180, 180);
  {
    wxMemoryDC dc(bitmap);
    display->Render(dc, wxSize(180, 180));
  }
  const wxImage image = bitmap.ConvertToImage();
  const wxColour background = display->GetBackgroundColour();
  // The guide lines: the background blended with the pale colour, lighter
  // than the background and bluer than grey; no opaque blue anywhere.
  int blended = 0, blue = 0;
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 180; ++x) {
      const int red = image.GetRed(x, y), green = image.GetGreen(x, y), bl = image.GetBlue(x, y);
      blue += bl >= 200 && red <= 80 && green <= 80;
      blended += red > background.Red() + 30 && red < 180 && bl > red + 4 && green >= red;
    }
  }
  EXPECT_EQ(blue, 0);
  EXPECT_GT(blended, 6 * 40);

  frame->SetClientSize(180, 180);
  display->SetSize(0, 0, 180, 180);
  velmor::testing::ShowAndWait(frame);
  velmor::testing::SaveScreenshot(display);
  delete frame;
}

}  // namespace

}  // namespace velmor::palette
