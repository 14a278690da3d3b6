// The preview: the font size it settles on for a window's size, what a
// paint draws (text, guide lines in the appearance's colour, or only the
// background), and windows too small to hold any text.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <algorithm>

#include "apps/palette/model/Layout.h"
#include "apps/palette/window/CharacterDisplay.h"
#include "testing/gui_test_support.h"

namespace velmor::palette {

namespace {

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(30, 30), wxSize(400, 300));
    m_display = new CharacterDisplay(m_frame, wxID_ANY);
  }
  void TearDown() override {
    delete m_frame;
    velmor::testing::RunEventLoopFor(20);
  }

  // What a paint of `size` draws with `text`.
  wxImage Paint(const wxString& text, wxSize size) {
    m_display->SetCharacter(text);
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxRED_BRUSH);  // what the paint must cover
      dc.Clear();
      m_display->Render(dc, size);
    }
    return bitmap.ConvertToImage();
  }

  // The text's extent at the preview's present font.
  TextExtent Measure(const wxString& text) {
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(m_display->font());
    TextExtent extent;
    dc.GetTextExtent(text, &extent.width, &extent.height, &extent.descent);
    return extent;
  }

  static int CountPixels(const wxImage& image, const wxColour& colour) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                 image.GetBlue(x, y) == colour.Blue();
    return count;
  }

  // Opaque blue, as the drawing context blends a one-pixel line's edges.
  static bool IsGuideBlue(const wxImage& image, int x, int y) {
    return image.GetBlue(x, y) >= 220 && image.GetRed(x, y) <= 60 && image.GetGreen(x, y) <= 60;
  }
  static int CountGuidePixels(const wxImage& image) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) count += IsGuideBlue(image, x, y);
    return count;
  }

  wxFrame* m_frame = nullptr;
  CharacterDisplay* m_display = nullptr;
};

TEST_F(Preview, StartsAtHalfTheShorterSideAndShrinksToFit) {
  struct Case {
    wxSize size;
    int firstPoints;
    double limit;
  };
  const wchar_t* const texts[] = {L"\u0B9C", L"\u27A1\uFE0E", L"\U00011313", L"\u0BCA", L"WWWW"};
  for (const Case c : {Case{{180, 180}, 90, 144}, Case{{300, 200}, 100, 160}}) {
    for (const wchar_t* text : texts) {
      SCOPED_TRACE(wxString(text) + wxString::Format(" in %dx%d", c.size.x, c.size.y));
      Paint(text, c.size);
      const int points = m_display->font().GetPointSize();
      EXPECT_LE(points, c.firstPoints);
      const TextExtent fitted = Measure(text);
      EXPECT_LE(fitted.width, c.limit);
      EXPECT_LE(fitted.height, c.limit);
      if (points < c.firstPoints) {
        // One point more would not have fitted.
        wxFont larger = m_display->font();
        larger.SetPointSize(points + 1);
        wxBitmap bitmap(10, 10);
        wxMemoryDC dc(bitmap);
        dc.SetFont(larger);
        wxCoord width = 0, height = 0;
        dc.GetTextExtent(text, &width, &height);
        EXPECT_TRUE(width > c.limit || height > c.limit);
      }
    }
  }
  // Four wide letters must shrink below the first attempt.
  Paint("WWWW", wxSize(180, 180));
  EXPECT_LT(m_display->font().GetPointSize(), 90);
}

TEST_F(Preview, TextAndBlueGuideLinesUnderTheLightAppearance) {
  ASSERT_FALSE(IsDarkMode());
  EXPECT_EQ(CharacterDisplay::GuideColour(false), wxColour(0, 0, 255, 255));
  const wxImage image = Paint(L"\u0B9C", wxSize(180, 180));
  EXPECT_EQ(CountPixels(image, *wxRED), 0);      // the whole area is painted
  EXPECT_GT(CountGuidePixels(image), 6 * 60);    // six dotted lines
  EXPECT_GT(CountPixels(image, *wxBLACK), 100);  // the text

  // Each horizontal guide line is dotted across the whole width.
  const TextExtent extent = Measure(L"\u0B9C");
  const int y = (180 - extent.height) / 2;
  const GuideLines lines = GuidesFor((180 - extent.width) / 2, y, extent);
  for (const int row : {lines.top, lines.baseline, lines.bottom, lines.inner}) {
    int blue = 0;
    for (int x = 0; x < 180; ++x) blue += IsGuideBlue(image, x, row);
    EXPECT_GT(blue, 40) << row;
  }
}

TEST_F(Preview, EmptyTextOrNoRoomPaintsOnlyTheBackground) {
  const wxColour background = m_display->GetBackgroundColour();
  struct Case {
    const wchar_t* text;
    wxSize size;
  };
  for (const Case c : {Case{L"", {180, 180}}, Case{L"\u0B9C", {0, 0}}, Case{L"\u0B9C", {1, 1}},
                       Case{L"\u0B9C", {1, 400}}, Case{L"\u0B9C", {400, 0}}}) {
    SCOPED_TRACE(wxString::Format("%dx%d", c.size.x, c.size.y));
    const wxImage image = Paint(c.text, c.size);
    if (c.size.x > 0 && c.size.y > 0) {
      EXPECT_EQ(CountPixels(image, background), c.size.x * c.size.y);
    }
    EXPECT_EQ(m_display->font().GetPointSize(), 48);  // no fitting was tried
  }
  // The smallest area that shows text: 2 pixels, at 1 point.
  Paint(L"\u0B9C", wxSize(2, 2));
  EXPECT_EQ(m_display->font().GetPointSize(), 1);
}

TEST_F(Preview, AWindowWithoutSizePaintsAndReturns) {
  m_display->SetSize(0, 0, 0, 0);
  m_frame->Show();
  m_display->SetCharacter(L"\u0B9C");
  m_display->Update();
  velmor::testing::RunEventLoopFor(100);
  m_display->SetSize(0, 0, 180, 180);
  velmor::testing::ShowAndWait(m_frame);
  EXPECT_EQ(m_display->character(), wxString(L"\u0B9C"));
  velmor::testing::SaveScreenshot(m_display);
}

}  // namespace

}  // namespace velmor::palette
