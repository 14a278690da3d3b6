// The palette's logic without a window: the built-in categories and their
// cells, the status text, the clean-up of entered characters, the sizes of
// grid cells and preview, the fit of a cell's text, and the names resource
// the build writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "apps/palette/model/CategoryLoader.h"
#include "apps/palette/model/CellTextFit.h"
#include "apps/palette/model/CharacterCleanup.h"
#include "apps/palette/model/GridCells.h"
#include "apps/palette/model/Layout.h"
#include "apps/palette/names/UnicodeNameLookup.h"

namespace velmor::palette {

namespace {

UnicodeString Cps(std::u32string text) { return UnicodeString(std::move(text)); }

TEST(BuiltInCategories, TitlesCellsAndRows) {
  struct Expected {
    const char* title;
    std::size_t codePoints, cells;
    int rows;
    char32_t first, last;
  };
  const Expected expected[] = {
      {"Tamil Signs & Numbers", 34, 34, 4, 0x0BBE, 0x0BFA},
      {"Commonly Used Symbols", 60, 51, 6, 0x20AC, 0x25CC},
      {"Tamil Supplement", 51, 51, 6, 0x11FC0, 0x11FFF},
      {"Tamili & Brahmi", 114, 114, 12, 0x11000, 0x1107F},
      {"Grantha", 83, 83, 9, 0x11300, 0x11374},
  };
  const auto categories = CategoryLoader::GetDefaultCategories();
  ASSERT_EQ(categories.size(), std::size(expected));
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const auto& category = categories[i];
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(category.title.ToWxString(), expected[i].title);
    EXPECT_FALSE(category.isCustom);
    EXPECT_EQ(category.characters.size(), expected[i].codePoints);
    const auto cells = SplitIntoCells(category.characters);
    EXPECT_EQ(cells.size(), expected[i].cells);
    EXPECT_EQ(RowsNeeded(cells.size(), 10), expected[i].rows);
    EXPECT_EQ(cells.front()[0], expected[i].first);
    EXPECT_EQ(cells.back()[0], expected[i].last);
  }
}

TEST(BuiltInCategories, RangesLeaveOutTheGaps) {
  const auto categories = CategoryLoader::GetDefaultCategories();
  const auto has = [&](std::size_t category, char32_t cp) {
    return categories[category].characters.codePoints().find(cp) != std::u32string::npos;
  };
  for (const char32_t gap : {0x0BC3, 0x0BC5, 0x0BC9, 0x0BCE, 0x0BE5})
    EXPECT_FALSE(has(0, gap)) << std::hex << static_cast<unsigned>(gap);
  for (const char32_t gap : {0x1104E, 0x11051, 0x11070, 0x11076, 0x1107E})
    EXPECT_FALSE(has(3, gap)) << std::hex << static_cast<unsigned>(gap);
  for (const char32_t gap : {0x11304, 0x1130D, 0x11311, 0x11328, 0x11331, 0x11334, 0x1133A, 0x11342, 0x11345, 0x11349,
                             0x1134E, 0x11351, 0x11364, 0x1136D, 0x11375})
    EXPECT_FALSE(has(4, gap)) << std::hex << static_cast<unsigned>(gap);
  for (const char32_t in : {0x11FF1, 0x11FFF}) EXPECT_TRUE(has(2, in));
  EXPECT_FALSE(has(2, 0x11FF2));
}

TEST(BuiltInCategories, SymbolsKeepTheirTextSelectorInTheirCell) {
  const auto cells = SplitIntoCells(CategoryLoader::GetDefaultCategories()[1].characters);
  ASSERT_EQ(cells.size(), 51u);
  EXPECT_EQ(cells[19], Cps(U"\u27A1\uFE0E"));  // row 2, tenth cell
  EXPECT_EQ(cells[20], Cps(U"\u261A"));
  EXPECT_EQ(cells[22], Cps(U"\u2B05\uFE0E"));
  EXPECT_EQ(cells[49], Cps(U"\u2615\uFE0E"));
  EXPECT_EQ(cells[50], Cps(U"\u25CC"));
  int withSelector = 0;
  for (const auto& cell : cells) withSelector += cell.size() == 2;
  EXPECT_EQ(withSelector, 9);
}

TEST(GridCells, VariationSelectors) {
  for (const char32_t cp : {0xFE00, 0xFE0E, 0xFE0F, 0xE0100, 0xE01EF}) EXPECT_TRUE(isVariationSelector(cp));
  for (const char32_t cp : {0xFDFF, 0xFE10, 0xE00FF, 0xE01F0, 0x200D}) EXPECT_FALSE(isVariationSelector(cp));

  // Only the code point right after a cell's first joins it; a selector
  // first in the text, or a second one, is a cell of its own.
  const auto cells = SplitIntoCells(Cps(U"\uFE0E\u2600\uFE0E\uFE0F\u2615\U000E0100"));
  const std::vector<UnicodeString> expected = {Cps(U"\uFE0E"), Cps(U"\u2600\uFE0E"), Cps(U"\uFE0F"),
                                               Cps(U"\u2615\U000E0100")};
  EXPECT_EQ(cells, expected);
  EXPECT_TRUE(SplitIntoCells(UnicodeString()).empty());
  EXPECT_EQ(RowsNeeded(0, 10), 0);
  EXPECT_EQ(RowsNeeded(10, 10), 1);
  EXPECT_EQ(RowsNeeded(11, 10), 2);
}

TEST(GridCells, StatusTextHasAtLeastFourHexDigits) {
  EXPECT_EQ(CharacterStatusText(0x0BBE, "TAMIL VOWEL SIGN AA"), "U+0BBE : TAMIL VOWEL SIGN AA");
  EXPECT_EQ(CharacterStatusText(0x11FC0, "X"), "U+11FC0 : X");
  EXPECT_EQ(CharacterStatusText(0x000A, "LINE FEED (LF)"), "U+000A : LINE FEED (LF)");
  EXPECT_EQ(CharacterStatusText(0x27A1, "Unknown"), "U+27A1 : Unknown");
}

TEST(UnicodeStringTest, FromToolkitAndUtf8Text) {
  EXPECT_EQ(UnicodeString(wxString::FromUTF8("அ\xF0\x91\x80\x85")).codePoints(), U"\u0B85\U00011005");
  EXPECT_EQ(UnicodeString(wxString(L"ab\0cd", 5)).codePoints(), U"ab");  // up to the first NUL
  EXPECT_EQ(UnicodeString("\xE0\xAE\x85x").codePoints(), U"\u0B85x");
  EXPECT_EQ(UnicodeString("\xFFx").codePoints(), U"\uFFFDx");
  const UnicodeString text(U"\u0B85\n\U00011300");
  EXPECT_EQ(UnicodeString(text.ToWxString()), text);
}

TEST(CleanupCharactersTest, SortsDropsBlanksAndDuplicates) {
  struct Case {
    const wchar_t* entered;
    const wchar_t* cleaned;
  };
  const Case cases[] = {
      {L"cab a", L"abc"},
      {L"   ", L""},
      {L"", L""},
      {L"x\ny", L"\nxy"},
      {L"\t\t b", L"\tb"},
      {L"\u2600\uFE0E\u2615", L"\u2600\u2615\uFE0E"},
      {L"\U00011300\u0B85\u0B85\U00011300", L"\u0B85\U00011300"},
      {L"\u3000\u00A0", L"\u00A0\u3000"},  // only U+0020 is dropped
  };
  for (const auto& c : cases) EXPECT_EQ(CleanupCharacters(c.entered), wxString(c.cleaned)) << wxString(c.entered);
}

TEST(Layout, GridCellsFollowTheClientWidth) {
  struct Case {
    int width, side;
    double points;
  };
  const Case cases[] = {{455, 45, 22.5}, {400, 40, 20}, {409, 40, 20}, {9, 0, 0}, {1000, 100, 50}};
  for (const auto& c : cases) {
    const GridCellSize size = GridCellSizeFor(c.width, 10, 40);
    EXPECT_EQ(size.side, c.side) << c.width;
    EXPECT_DOUBLE_EQ(size.fontPoints, c.points) << c.width;
  }
  EXPECT_EQ(static_cast<int>(GridCellSizeFor(455, 10, 40).fontPoints), 22);
}

TEST(Layout, PreviewStartsAtHalfTheShorterSide) {
  const PreviewPlan square = PlanPreview(180, 180);
  EXPECT_EQ(square.side, 180);
  EXPECT_EQ(square.firstPoints, 90);
  EXPECT_DOUBLE_EQ(square.limit, 144);
  const PreviewPlan wide = PlanPreview(300, 200);
  EXPECT_EQ(wide.side, 200);
  EXPECT_EQ(wide.firstPoints, 100);
  EXPECT_DOUBLE_EQ(wide.limit, 160);
  EXPECT_FALSE(PlanPreview(0, 0).showsText());
  EXPECT_FALSE(PlanPreview(1, 500).showsText());
  EXPECT_TRUE(PlanPreview(2, 2).showsText());
}

TEST(Layout, PreviewSettlesOnTheLargestSizeThatFitsAndNeverBelowOne) {
  struct Case {
    const char* what;
    std::function<TextExtent(int)> measure;
    int points;
  };
  const Case cases[] = {
      // Twice as high as its point size: 72 points is 144 pixels.
      {"proportional",
       [](int p) {
         return TextExtent{p, 2 * p, p / 4};
       },
       72},
      // Fits at the first size.
      {"small",
       [](int p) {
         return TextExtent{p / 2, p, 0};
       },
       90},
      // Not in proportion: a fixed margin the first extent does not tell.
      {"margin",
       [](int p) {
         return TextExtent{p, p + 60, 0};
       },
       84},
      {"shrinking margin",
       [](int p) {
         return TextExtent{p, 2 * p - (p > 60 ? 40 : 0), 0};
       },
       90},
      {"steps",
       [](int p) {
         return TextExtent{p, p < 50 ? p : 3 * p, 0};
       },
       49},
      // Never fits (a window with hardly any size): 1 point.
      {"never",
       [](int) {
         return TextExtent{500, 500, 10};
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> tried;
    const PreviewFit fit = FitPreviewText(PlanPreview(180, 180), [&](int points) {
      tried.push_back(points);
      return c.measure(points);
    });
    EXPECT_EQ(tried.front(), 90);
    // The size the walk down from 90, one point at a time, stops at.
    int walked = 90;
    while (walked > 1 && (c.measure(walked).width > 144 || c.measure(walked).height > 144)) --walked;
    EXPECT_EQ(walked, c.points);
    EXPECT_EQ(fit.points, c.points);
    EXPECT_EQ(fit.extent.height, c.measure(fit.points).height);
    EXPECT_LE(tried.size(), 40u);
  }
  const PreviewFit tiny = FitPreviewText(PlanPreview(4, 3), [](int) { return TextExtent{50, 50, 10}; });
  EXPECT_EQ(tiny.points, 1);
}

// A text whose extent grows in proportion to its size (2 pixels a point
// across, 1.5 down), plus a fixed padding in `pad` pixels on each side.
std::function<TextExtent(int)> ProportionalExtent(int pad = 0) {
  return [pad](int points) { return TextExtent{2 * points + 2 * pad, points * 3 / 2 + 2 * pad, points / 4}; };
}

TEST(CellTextFit, TheCellFontWhileTheInkFitsElseJustSmallEnough) {
  const TextInk inside{0.1, 0.2, 0.9, 0.9};  // within the extent
  const TextInk wide{-0.3, 0.2, 1.3, 0.9};   // a mark before and a sign after the advance
  const TextInk tall{0.1, -0.6, 0.9, 1.2};   // marks above and below the line box
  struct Case {
    const char* what;
    TextInk ink;
    int points, pad, expected;
  };
  // 40 x 40 pixels less a margin of 2: the ink may be 36 x 36.
  for (const Case c :
       {Case{"inside", inside, 20, 0, 20}, Case{"wide", wide, 20, 0, 11}, Case{"tall", tall, 20, 0, 13},
        Case{"wide, padded extent", wide, 20, 3, 8}, Case{"never below one point", TextInk{0, 0, 200, 1}, 20, 0, 1}}) {
    SCOPED_TRACE(c.what);
    const auto extentAt = ProportionalExtent(c.pad);
    const CellTextPlacement placed = PlaceCellText(c.ink, c.points, extentAt, 40, 40, 2);
    EXPECT_EQ(placed.points, c.expected);
    const TextExtent extent = extentAt(placed.points);
    if (c.expected > 1) {
      // The ink lies inside the margin, centred across.
      const double left = placed.x + c.ink.left * extent.width, right = placed.x + c.ink.right * extent.width;
      const double top = placed.y + c.ink.top * extent.height, bottom = placed.y + c.ink.bottom * extent.height;
      EXPECT_GE(left, 2);
      EXPECT_LE(right, 38);
      EXPECT_GE(top, 2);
      EXPECT_LE(bottom, 38);
      EXPECT_NEAR(left + right, 40, 1);
    }
  }
}

TEST(CellTextFit, TheLineBoxIsCentredUnlessTheInkWouldLeaveTheCell) {
  const auto extentAt = ProportionalExtent();  // 20 points: 40 x 30
  // Ink in the line box: the box centred down, 5 pixels above and below.
  EXPECT_EQ(PlaceCellText(TextInk{0, 0.1, 1, 0.9}, 20, extentAt, 50, 40, 2).y, 5);
  // A mark high above the box: moved down just enough to keep it inside.
  EXPECT_EQ(PlaceCellText(TextInk{0, -0.3, 1, 0.9}, 20, extentAt, 50, 40, 2).y, 11);
  // No ink (a blank): the extent centred.
  const CellTextPlacement blank = PlaceCellText(TextInk{}, 20, extentAt, 50, 40, 2);
  EXPECT_EQ(blank.points, 20);
  EXPECT_EQ(blank.x, 5);
  EXPECT_EQ(blank.y, 5);
}

TEST(Layout, GuideLines) {
  const GuideLines lines = GuidesFor(30, 20, TextExtent{100, 120, 20});
  EXPECT_EQ(lines.top, 20);
  EXPECT_EQ(lines.baseline, 120);
  EXPECT_EQ(lines.bottom, 140);
  EXPECT_EQ(lines.inner, 120 - 70);
  EXPECT_EQ(lines.left, 30);
  EXPECT_EQ(lines.right, 130);
  EXPECT_EQ(GuidesFor(0, 0, TextExtent{10, 13, 3}).inner, 10 - 7);  // 0.7 x 10 truncated
}

// The names resource the build writes from unicode-data.
class GeneratedNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    m_lookup = new UnicodeNameLookup;
    const std::string path = std::string(std::getenv("VELMOR_RESOURCES_DIR")) + "/unicode_names.dat.z";
    ASSERT_TRUE(m_lookup->initialize(path)) << path;
  }
  static void TearDownTestSuite() { delete m_lookup; }
  static UnicodeNameLookup* m_lookup;
};
UnicodeNameLookup* GeneratedNames::m_lookup = nullptr;

TEST_F(GeneratedNames, NamesAsUnicodeGivesThem) {
  const std::pair<char32_t, const char*> cases[] = {
      {0x0BBE, "TAMIL VOWEL SIGN AA"},
      {0x0BD0, "TAMIL OM"},
      {0x11FC0, "TAMIL FRACTION ONE THREE-HUNDRED-AND-TWENTIETH"},
      {0x11000, "BRAHMI SIGN CANDRABINDU"},
      {0x11300, "GRANTHA SIGN COMBINING ANUSVARA ABOVE"},
      {0x27A1, "BLACK RIGHTWARDS ARROW"},
      {0xFE0E, "VARIATION SELECTOR-15"},
      {0x000A, "LINE FEED (LF)"},
  };
  for (const auto& [cp, name] : cases) EXPECT_EQ(m_lookup->getCharacterName(cp), name);
  // Ranges name no single character.
  EXPECT_EQ(m_lookup->getCharacterName(0x4E00), "Unknown");
}

TEST_F(GeneratedNames, EveryBuiltInCharacterHasAName) {
  for (const auto& category : CategoryLoader::GetDefaultCategories())
    for (const char32_t cp : category.characters.codePoints())
      EXPECT_NE(m_lookup->getCharacterName(cp), "Unknown") << std::hex << static_cast<unsigned>(cp);
}

}  // namespace

}  // namespace velmor::palette
