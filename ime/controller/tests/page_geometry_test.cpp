// The layout of a page of the candidate list for each size and direction.
#include <gtest/gtest.h>

#include "ime/controller/PageGeometry.h"

namespace velmor::ime {
namespace {

// Every text 10 points a character wide and as high as its point size
// (the row number 13).
Size Measure(std::u16string_view text, const TextStyle& style) {
  // The width counts UTF-16 units and not visible letters: அம்மா has five units and is 50 wide. A
  // style without a point size stands for the row number, so "1." measures 20 by 13.
  return {10.0 * text.size(), style.pointSize > 0 ? style.pointSize : 13};
}

// Gives bundled words without annotations; a test that needs a user's word or an annotation
// changes the page afterwards. A selection of -1 selects no row.
CandidatePageView Page(std::vector<std::u16string> words, int selection = -1, bool hasPrev = false,
                       bool hasNext = false) {
  CandidatePageView page;
  for (const auto& w : words) page.candidates.push_back({w, u"", CandidateSource::bundled, 1});
  page.selection = selection;
  page.hasPrev = hasPrev;
  page.hasNext = hasNext;
  return page;
}

TEST(PageGeometry, SizeTable) {
  // The rows are filled by position, so the numbers must follow the order in which
  // CandidateSizeMetrics declares its fields. Medium is 1.5 times Regular and Large twice, as in
  // 18, 27 and 36 for the word; these products are exact, so comparing with EXPECT_EQ works.
  struct Row {
    CandidateWindowSize size;
    CandidateSizeMetrics m;
  } rows[] = {
      {CandidateWindowSize::Regular, {1.0, 18, 12, 3, 2, 4, 4, 2, 6, 10, 4}},
      {CandidateWindowSize::Medium, {1.5, 27, 18, 4.5, 3, 6, 6, 3, 9, 15, 6}},
      {CandidateWindowSize::Large, {2.0, 36, 24, 6, 4, 8, 8, 4, 12, 20, 8}},
  };
  for (const Row& row : rows) {
    const CandidateSizeMetrics& m = MetricsFor(row.size);
    EXPECT_EQ(m.scale, row.m.scale);
    EXPECT_EQ(m.wordFontSize, row.m.wordFontSize);
    EXPECT_EQ(m.annotationFontSize, row.m.annotationFontSize);
    EXPECT_EQ(m.spaceAboveAnnotation, row.m.spaceAboveAnnotation);
    EXPECT_EQ(m.wordAnnotationSpacing, row.m.wordAnnotationSpacing);
    EXPECT_EQ(m.spaceAboveRowNumber, row.m.spaceAboveRowNumber);
    EXPECT_EQ(m.numberWordSpacing, row.m.numberWordSpacing);
    EXPECT_EQ(m.horizontalRowSpacing, row.m.horizontalRowSpacing);
    EXPECT_EQ(m.cornerRadius, row.m.cornerRadius);
    EXPECT_EQ(m.arrowSize, row.m.arrowSize);
    EXPECT_EQ(m.verticalArrowSpacing, row.m.verticalArrowSpacing);
  }
}

TEST(PageGeometry, HorizontalMediumListOfThree) {
  const DisplaySettings settings{CandidatesDirection::horizontal, CandidateWindowSize::Medium, true, false};
  const CandidatePageLayout layout = LayoutCandidatePage(Page({u"அ", u"அம்", u"அம்மா"}), settings, Measure);
  ASSERT_EQ(layout.rows.size(), 3u);
  EXPECT_EQ(layout.wordStyle.pointSize, 27);
  EXPECT_EQ(layout.wordStyle.role, TextRole::Word);
  EXPECT_EQ(layout.cornerRadius, 9);
  for (std::size_t i = 0; i < 3; ++i) {
    const CandidateRowLayout& row = layout.rows[i];
    EXPECT_EQ(row.background.top - row.row.top, 0);
    // The 6 is Medium's spaceAboveRowNumber, 1.5 times the 4 of Regular. It moves the number down
    // only, as the word box starts directly after the padding.
    EXPECT_EQ(row.numberBox.top - row.row.top, 10.5 + 6);  // padding, then the space above the number
    EXPECT_EQ(row.wordBox.top - row.row.top, 10.5);
    EXPECT_EQ(row.row.bottom() - row.background.bottom(), 0);
    // The space around the highlight is uneven, 3 before and 7.5 after. The separator ends flush
    // with the highlight's right edge and is present on the last row too.
    EXPECT_EQ(row.background.left - row.row.left, 3);
    EXPECT_EQ(row.row.right() - row.background.right(), 7.5);
    ASSERT_TRUE(row.separator.has_value());
    EXPECT_EQ(row.separator->right(), row.background.right());
    if (i > 0) {
      // The gap is Medium's horizontalRowSpacing, 1.5 times 2. It lies between rows only, so the
      // first row has nothing to compare with.
      EXPECT_EQ(row.row.left - layout.rows[i - 1].row.right(), 3);
    }
  }
  EXPECT_FALSE(layout.upArrow.has_value());
  // Without a previous or next page no arrows take up room, so the page ends where its last row
  // does.
  EXPECT_EQ(layout.size.width, layout.rows[2].row.right());
}

TEST(PageGeometry, VerticalLargeListArrows) {
  const DisplaySettings settings{CandidatesDirection::vertical, CandidateWindowSize::Large, true, false};
  // Only a next page exists, yet both arrows are laid out: one page in either direction is enough
  // to show the pair, and the missing direction is merely disabled.
  const CandidatePageLayout layout = LayoutCandidatePage(Page({u"அ", u"அம்மாவின்"}, -1, false, true), settings, Measure);
  ASSERT_TRUE(layout.upArrow && layout.downArrow);
  const PageArrowLayout& up = *layout.upArrow;
  const PageArrowLayout& down = *layout.downArrow;
  EXPECT_EQ(up.image.width, 20);
  EXPECT_EQ(up.image.height, 20);
  EXPECT_EQ(up.image.left - up.hitArea.left, 50);
  EXPECT_EQ(up.hitArea.right() - up.image.right(), 40);
  // The distance between the images is the trailing space of the up arrow, 40, then Large's
  // verticalArrowSpacing of 8, then the leading space of the down arrow, 50.
  EXPECT_EQ(down.image.left - up.image.right(), 98);  // 40 + 8 + 50
  EXPECT_EQ(up.image.top - up.hitArea.top, 16);
  EXPECT_EQ(up.hitArea.bottom() - up.image.bottom(), 16);
  EXPECT_EQ(up.image.top, down.image.top);
  EXPECT_FALSE(up.enabled);
  EXPECT_TRUE(down.enabled);
  EXPECT_EQ(up.hitArea.top, layout.rows[1].row.bottom());  // below the last row
  // Rows as wide as their own content: the short word's highlight stops short.
  EXPECT_LT(layout.rows[0].row.width, layout.rows[1].row.width);
  EXPECT_EQ(layout.rows[0].row.top, 0);
  EXPECT_EQ(layout.rows[1].row.top, layout.rows[0].row.bottom());
  // A click on the disabled arrow does nothing; on the enabled one it hits.
  EXPECT_EQ(EnabledArrowAt(layout, up.image.left + 1, up.image.top + 1), nullptr);
  // The result points into the layout itself, hence the comparison of addresses; it is valid only
  // as long as the layout lives.
  EXPECT_EQ(EnabledArrowAt(layout, down.image.left + 1, down.image.top + 1), &*layout.downArrow);
}

TEST(PageGeometry, HorizontalArrowsStackWithTheirOwnPaddings) {
  const DisplaySettings settings{CandidatesDirection::horizontal, CandidateWindowSize::Regular, true, false};
  const CandidatePageLayout layout = LayoutCandidatePage(Page({u"அ"}, -1, true, true), settings, Measure);
  ASSERT_TRUE(layout.upArrow && layout.downArrow);
  // Each hit area is 20 high around the 10 of the Regular arrow: 8 + 10 + 2 for the upper and 2 +
  // 10 + 8 for the lower. The larger padding lies outside and the two areas touch, which gives the
  // page height of 40.
  EXPECT_EQ(layout.upArrow->image.top - layout.upArrow->hitArea.top, 8);
  EXPECT_EQ(layout.upArrow->hitArea.bottom() - layout.upArrow->image.bottom(), 2);
  EXPECT_EQ(layout.downArrow->image.top - layout.downArrow->hitArea.top, 2);
  EXPECT_EQ(layout.downArrow->hitArea.bottom() - layout.downArrow->image.bottom(), 8);
  EXPECT_EQ(layout.downArrow->hitArea.top, layout.upArrow->hitArea.bottom());
  EXPECT_EQ(layout.upArrow->image.left - layout.upArrow->hitArea.left, 3);
  EXPECT_EQ(layout.upArrow->hitArea.right() - layout.upArrow->image.right(), 10);
  EXPECT_EQ(layout.size.height, 40);  // the stacked arrows are taller than the row
  // The row is lower than the arrows and is centred in the page, with half of the remaining height
  // above it.
  EXPECT_EQ(layout.rows[0].row.top, (40 - layout.rows[0].row.height) / 2);
}

TEST(PageGeometry, RowsNumbersAnnotationsAndColours) {
  DisplaySettings settings{CandidatesDirection::vertical, CandidateWindowSize::Regular, true, true};
  CandidatePageView page = Page({u"அ", u"ஆ", u"இ", u"ஈ", u"உ"}, 1);
  // Rows 1 and 2 are both a user's words but only row 1 is selected, so the pair shows that
  // selection wins over the user colour. Row 0 stays bundled for comparison.
  page.candidates[1].source = CandidateSource::userdb;
  page.candidates[2].source = CandidateSource::userdb;
  page.candidates[3].annotation = u"meaning";
  CandidatePageLayout layout = LayoutCandidatePage(page, settings, Measure);
  EXPECT_EQ(layout.rows[4].number, u"5.");
  EXPECT_EQ(layout.rows[0].wordColor, WordColor::Primary);
  EXPECT_EQ(layout.rows[1].wordColor, WordColor::White);  // a user's word, selected
  EXPECT_TRUE(layout.rows[1].selected);
  EXPECT_EQ(layout.rows[2].wordColor, WordColor::UserWord);
  // An empty annotation adds no line; a non-empty one goes 2 + 3 below the word.
  EXPECT_FALSE(layout.rows[0].annotationBox.has_value());
  EXPECT_EQ(layout.rows[0].row.height, layout.rows[2].row.height);
  ASSERT_TRUE(layout.rows[3].annotationBox.has_value());
  // With Regular sizes this is wordAnnotationSpacing, 2, plus spaceAboveAnnotation, 3. The height
  // of 12 below is the annotation's font size as Measure returns it.
  EXPECT_EQ(layout.rows[3].annotationBox->top - layout.rows[3].wordBox.bottom(), 5);
  EXPECT_EQ(layout.rows[3].annotationBox->height, 12);
  // No previous or next page: no indicator.
  EXPECT_FALSE(layout.upArrow.has_value());
  // Colours off: primary, white when selected.
  settings.userWordsInColor = false;
  // The settings are read when the layout is made, so a change needs a new one. The selected row
  // is white either way; the unselected user's word falls back to the primary colour.
  layout = LayoutCandidatePage(page, settings, Measure);
  EXPECT_EQ(layout.rows[1].wordColor, WordColor::White);
  EXPECT_EQ(layout.rows[2].wordColor, WordColor::Primary);
  // Vertical rows: 5 above and below, 5 leading, 8 trailing, no separator.
  EXPECT_EQ(layout.rows[0].wordBox.top - layout.rows[0].row.top, 5);
  EXPECT_EQ(layout.rows[0].background.left, 5);
  EXPECT_EQ(layout.rows[0].row.right() - layout.rows[0].background.right(), 8);
  EXPECT_FALSE(layout.rows[0].separator.has_value());
}

}  // namespace
}  // namespace velmor::ime
