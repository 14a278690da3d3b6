// What the candidate list draws, read back from its pixels in the light
// theme: the selected row's accent background, the words' colours (a user's
// word, selected or not, and any other word), the page arrows' enabled and
// disabled colours, the separators, and the rounded corners.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "ime/windows/CandidateListView.h"
#include "ime/windows/CandidateText.h"
#include "ime/windows/ThemeColours.h"
#include "ime/windows/tests/windows_test_support.h"
#include "testing/gui_test_support.h"

namespace velmor::ime::testing {
namespace {

class CandidateDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "List");
    m_view = new CandidateListView(m_frame, m_texts);
  }
  void TearDown() override { m_frame->Destroy(); }

  // The page drawn into an image the list's size, over magenta.
  wxImage Draw(const CandidatePageView& page, const DisplaySettings& settings) {
    m_view->show(page, settings);
    const Size size = m_view->layout().size;
    wxBitmap bitmap(static_cast<int>(size.width + 1), static_cast<int>(size.height + 1), 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
      dc.Clear();
      std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
      m_view->render(*context);
    }
    return bitmap.ConvertToImage();
  }

  static int Count(const wxImage& image, const Box& box, const wxColour& colour) {
    int count = 0;
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom()); ++y)
      for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right()); ++x)
        count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                 image.GetBlue(x, y) == colour.Blue();
    return count;
  }

  static wxColour At(const wxImage& image, double x, double y) {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    return wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py));
  }

  CandidateTextMeasurer m_texts;
  wxFrame* m_frame = nullptr;
  CandidateListView* m_view = nullptr;
};

CandidatePageView Page(int selection) {
  CandidatePageView page;
  page.theme = AppTheme::Light;
  page.candidates = {{u"வணக்கம்", u"hello", CandidateSource::bundled, 1},
                     {u"நன்றி", u"thanks", CandidateSource::userdb, 1},
                     {u"தமிழ்", u"", CandidateSource::bundled, 1},
                     {u"அம்மா", u"mother", CandidateSource::userdb, 1},
                     {u"கிருஷ்ணா", u"", CandidateSource::bundled, 1}};
  page.selection = selection;
  page.hasNext = true;
  return page;
}

TEST_F(CandidateDrawing, RowsWordsAndArrowsInTheirColours) {
  const ThemeColours light = ColoursFor(AppTheme::Light);
  const wxColour white = light.background;
  const wxColour primary = Over(light.primary, white);
  const wxColour disabled = Over(light.disabled, white);
  const DisplaySettings settings{CandidatesDirection::vertical, CandidateWindowSize::Regular, true, true};
  // Row 2 (a user's word) selected.
  const wxImage image = Draw(Page(1), settings);
  const CandidatePageLayout& layout = m_view->layout();
  ASSERT_EQ(layout.rows.size(), 5u);

  // The selected row is filled with the accent colour over its padded box;
  // the others are not.
  const Box selected = layout.rows[1].background;
  EXPECT_EQ(At(image, selected.left + 1, selected.top + 1), light.accent);
  EXPECT_EQ(At(image, selected.right() - 2, selected.bottom() - 2), light.accent);
  EXPECT_EQ(At(image, layout.rows[0].background.left + 1, layout.rows[0].background.top + 1), white);
  EXPECT_GT(Count(image, layout.rows[1].wordBox, light.selectedText), 0) << "a selected user's word is white";
  EXPECT_EQ(Count(image, layout.rows[1].wordBox, light.userWord), 0);
  EXPECT_GT(Count(image, layout.rows[3].wordBox, light.userWord), 0) << "a user's word is (0.8, 0.5, 0.0)";
  EXPECT_GT(Count(image, layout.rows[0].wordBox, primary), 0) << "any other word: the primary colour";
  EXPECT_EQ(Count(image, layout.rows[0].wordBox, light.userWord), 0);
  // No annotation line for an empty annotation.
  EXPECT_FALSE(layout.rows[2].annotationBox.has_value());
  EXPECT_TRUE(layout.rows[3].annotationBox.has_value());

  // First of several pages: the up arrow grey, the down arrow in the primary colour.
  ASSERT_TRUE(layout.upArrow && layout.downArrow);
  EXPECT_GT(Count(image, layout.upArrow->image, disabled), 0);
  EXPECT_EQ(Count(image, layout.upArrow->image, primary), 0);
  EXPECT_GT(Count(image, layout.downArrow->image, primary), 0);

  // The rounded corner leaves the corner pixel undrawn.
  EXPECT_EQ(At(image, 0, 0), wxColour(255, 0, 255));
  EXPECT_EQ(At(image, layout.size.width / 2, 1), white);
}

TEST_F(CandidateDrawing, SelectedOtherWordIsWhiteAndUserColourCanBeOff) {
  const ThemeColours light = ColoursFor(AppTheme::Light);
  const DisplaySettings settings{CandidatesDirection::horizontal, CandidateWindowSize::Medium, false, false};
  const wxImage image = Draw(Page(0), settings);
  const CandidatePageLayout& layout = m_view->layout();
  EXPECT_GT(Count(image, layout.rows[0].wordBox, *wxWHITE), 0);
  // With the colour of user words off, a user's word is in the primary colour.
  EXPECT_EQ(Count(image, layout.rows[1].wordBox, light.userWord), 0);
  EXPECT_GT(Count(image, layout.rows[1].wordBox, Over(light.primary, light.background)), 0);
  // Every row of a horizontal list ends with its separator line (on the
  // selected row, over the accent colour).
  for (const CandidateRowLayout& row : layout.rows) {
    ASSERT_TRUE(row.separator.has_value());
    const wxColour beneath = row.selected ? light.accent : light.background;
    EXPECT_EQ(At(image, row.separator->left, row.separator->top + row.separator->height / 2),
              Over(light.separator, beneath));
  }
}

TEST_F(CandidateDrawing, DarkThemeDrawsOnTheDarkBackground) {
  CandidatePageView page = Page(-1);
  page.theme = AppTheme::Dark;
  const ThemeColours dark = ColoursFor(AppTheme::Dark);
  const wxImage image = Draw(page, {CandidatesDirection::vertical, CandidateWindowSize::Regular, true, false});
  const CandidatePageLayout& layout = m_view->layout();
  EXPECT_EQ(At(image, layout.size.width / 2, 1), dark.background);
  EXPECT_GT(Count(image, layout.rows[0].wordBox, Over(dark.primary, dark.background)), 0);
  // Nothing selected: no row in the accent colour.
  for (const CandidateRowLayout& row : layout.rows) EXPECT_EQ(Count(image, row.background, dark.accent), 0);
}

// An X11 window casts no shadow without a compositor: a thin border in the
// theme's colour sets the list apart from a document of the list's own
// background, a white one in the light theme, a black one in the dark theme.
TEST_F(CandidateDrawing, ABorderSetsTheListApartFromTheDocumentInBothThemes) {
  const auto differ = [](const wxColour& a, const wxColour& b) {
    return std::max({std::abs(a.Red() - b.Red()), std::abs(a.Green() - b.Green()), std::abs(a.Blue() - b.Blue())});
  };
  struct Case {
    AppTheme theme;
    wxColour document;
  };
  for (const Case& c : {Case{AppTheme::Light, *wxWHITE}, Case{AppTheme::Dark, *wxBLACK}}) {
    for (const CandidatesDirection direction : {CandidatesDirection::vertical, CandidatesDirection::horizontal}) {
      SCOPED_TRACE(std::string(c.theme == AppTheme::Light ? "light" : "dark") +
                   (direction == CandidatesDirection::vertical ? " vertical" : " horizontal"));
      CandidatePageView page = Page(-1);
      page.theme = c.theme;
      const ThemeColours colours = ColoursFor(c.theme);
      const wxImage image = Draw(page, {direction, CandidateWindowSize::Regular, true, false});
      // The window is the list's size in whole pixels; the border is on its
      // outermost pixels, all the way round.
      const int width = static_cast<int>(std::ceil(m_view->layout().size.width));
      const int height = static_cast<int>(std::ceil(m_view->layout().size.height));
      const wxColour edge = Over(colours.border, colours.background);
      EXPECT_EQ(At(image, width / 2, 0), edge);
      EXPECT_EQ(At(image, width / 2, height - 1), edge);
      EXPECT_EQ(At(image, 0, height / 2), edge);
      EXPECT_EQ(At(image, width - 1, height / 2), edge);
      EXPECT_GE(differ(edge, c.document), 48) << "the edge reads apart from the document";
      EXPECT_GE(differ(edge, colours.background), 48) << "the edge reads apart from the list";
      // Inside the border, the list's own background.
      EXPECT_EQ(At(image, width / 2, 1), colours.background);
    }
  }
}

}  // namespace
}  // namespace velmor::ime::testing
