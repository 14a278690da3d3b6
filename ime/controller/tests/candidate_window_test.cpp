// The candidate window's model: the list, pages, selection, preselection,
// removal, placement above or below the caret and keeping it on its screen.
#include <gtest/gtest.h>

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/controller/headless/HeadlessServices.h"
#include "ime/controller/headless/HeadlessShell.h"
#include "ime/controller/headless/HeadlessSurface.h"
#include "ime/controller/tests/fake_predictor.h"

namespace velmor::ime::testing {
namespace {

// Every text 10 points a character wide and 20 high.
Size FixedMeasure(std::u16string_view text, const TextStyle&) { return {10.0 * text.size(), 20}; }

class CandidateWindowModel : public ::testing::Test {
 protected:
  CandidateWindowModel() : surface_(FixedMeasure), preferences_(settings_, changes_) {
    surface_.attach(window_, preferences_);
  }

  std::vector<PredictionResult> Words(int count, const std::string& stem = "சொல்") {
    std::vector<PredictionResult> list;
    for (int i = 0; i < count; ++i) list.push_back(P(stem + std::to_string(i)));
    return list;
  }
  void Show(const std::vector<PredictionResult>& list, Point topLeft = {100, 500}, double lineHeight = 20) {
    window_.setCandidates(list, topLeft, lineHeight);
    shell_.runPending();
  }
  Point TopLeft() const { return {surface_.frame().minX(), surface_.frame().maxY()}; }

  MemorySettingsStorage settings_;
  PreferenceChanges changes_;
  headless::HeadlessSurface surface_;
  headless::HeadlessScreens screens_;
  headless::HeadlessShell shell_;
  PreferencesManager preferences_;
  CandidateWindow window_{surface_, screens_, shell_, preferences_};
};

TEST_F(CandidateWindowModel, TakesSevenCandidatesInPagesOfFive) {
  Show(Words(10));
  EXPECT_EQ(window_.candidateItems().size(), 7u);
  EXPECT_EQ(window_.curPage(), 1);
  EXPECT_EQ(window_.view().candidates.size(), 5u);
  EXPECT_TRUE(window_.hasNext());
  EXPECT_FALSE(window_.view().hasPrev);
  EXPECT_TRUE(window_.isVisible());
  EXPECT_TRUE(surface_.visible());
  window_.setCurPage(2);
  EXPECT_EQ(window_.view().candidates.size(), 2u);
  EXPECT_FALSE(window_.hasNext());
  EXPECT_TRUE(window_.view().hasPrev);
  EXPECT_EQ(window_.view().candidates[0].text, u"சொல்5");
}

TEST_F(CandidateWindowModel, LeavesEmojiOutWhenAskedAndDoesNotCountThem) {
  std::vector<PredictionResult> list = Words(8);
  list.insert(list.begin() + 1, P("😀", 9, true, true));
  window_.includeEmojis = false;
  Show(list);
  ASSERT_EQ(window_.candidateItems().size(), 7u);
  for (const Candidate& c : window_.candidateItems()) EXPECT_NE(c.text, u"😀");
  EXPECT_EQ(window_.candidateItems()[6].text, u"சொல்6");
  // Only emoji, all left out: the window does not show an empty list.
  Show({P("😀", 9, true, true)});
  EXPECT_FALSE(window_.isVisible());
  EXPECT_FALSE(surface_.visible());
  window_.includeEmojis = true;
  Show(list);
  EXPECT_EQ(window_.candidateItems()[1], (Candidate{u"😀", u"", CandidateSource::userdb, 9}));
  EXPECT_EQ(window_.candidateItems()[0].source, CandidateSource::bundled);
}

TEST_F(CandidateWindowModel, MovesTheSelectionAcrossPagesWithoutWrapping) {
  Show(Words(7));
  window_.selectPreviousCandidate();  // no selection: nothing
  EXPECT_EQ(window_.selectedIndex(), -1);
  window_.selectNextCandidate();
  EXPECT_EQ(window_.selectedIndex(), 0);
  window_.selectPreviousCandidate();  // index 0 on page 1: no selection
  EXPECT_EQ(window_.selectedIndex(), -1);
  for (int i = 0; i < 5; ++i) window_.selectNextCandidate();
  EXPECT_EQ(window_.selectedIndex(), 4);
  window_.selectNextCandidate();  // the last of page 1: page 2, index 0
  EXPECT_EQ(window_.curPage(), 2);
  EXPECT_EQ(window_.selectedIndex(), 0);
  EXPECT_EQ(window_.view().selection, 0);
  window_.selectNextCandidate();
  window_.selectNextCandidate();  // the last of the last page: nothing
  EXPECT_EQ(window_.curPage(), 2);
  EXPECT_EQ(window_.selectedIndex(), 1);
  window_.selectPreviousCandidate();
  window_.selectPreviousCandidate();  // index 0 on page 2: the last of page 1
  EXPECT_EQ(window_.curPage(), 1);
  EXPECT_EQ(window_.selectedIndex(), 4);
  EXPECT_EQ(window_.selectedCandidate()->text, u"சொல்4");
}

TEST_F(CandidateWindowModel, SelectedCandidateIsNoneOutsideTheList) {
  Show(Words(7));
  window_.setCurPage(2);
  window_.selectIndex(4);  // page 2 holds two
  EXPECT_FALSE(window_.selectedCandidate().has_value());
  window_.hideCandidates();
  window_.selectIndex(0);  // no page
  EXPECT_FALSE(window_.selectedCandidate().has_value());
}

TEST_F(CandidateWindowModel, Preselection) {
  struct Row {
    std::vector<PredictionResult> list;
    int selected;
  } rows[] = {
      {{P("அம்மா"), P("அ"), P("அப்பா")}, 1},        // equal to the typed text
      {{P("அம்மா"), P("அப்பா", 6.0f), P("அ")}, 1},  // a score of 6.0 first
      {{P("அம்மா", 5.99f), P("அப்பா")}, -1},        // neither
      {{P("அம்மா", 0.5f)}, 0},                     // a page's only candidate
  };
  for (const Row& row : rows) {
    Show(row.list);
    window_.matchTypedStringWithCandidate(u"அ");
    EXPECT_EQ(window_.selectedIndex(), row.selected);
    EXPECT_EQ(window_.userSelected(), row.selected < 0);
  }
  window_.selectPreviousCandidate();  // a move: the user's selection now
  EXPECT_TRUE(window_.userSelected());
}

TEST_F(CandidateWindowModel, RemovingCandidates) {
  Show(Words(6));
  window_.setCurPage(2);
  window_.deleteItemFromCandidates(window_.candidateItems()[5]);  // the only one of page 2
  EXPECT_EQ(window_.curPage(), 1);
  EXPECT_EQ(window_.selectedIndex(), -1);
  EXPECT_EQ(window_.view().candidates.size(), 5u);
  EXPECT_FALSE(window_.view().hasNext);
  window_.selectIndex(2);
  window_.deleteItemFromCandidates(window_.candidateItems()[2]);
  EXPECT_EQ(window_.view().candidates.size(), 4u);
  EXPECT_EQ(window_.selectedIndex(), -1);
  while (!window_.candidateItems().empty()) window_.deleteItemFromCandidates(window_.candidateItems()[0]);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(window_.curPage(), 0);
}

TEST_F(CandidateWindowModel, PlacedBelowTheCaretOrAboveWhenThereIsNoRoom) {
  // One candidate, horizontal, regular: content max(4 + 20, 20) = 24 high,
  // padded by 7 above and below: the window is 38 high.
  Show({P("அ")}, {100, 500}, 20);
  EXPECT_EQ(surface_.frame().size.height, 38);
  EXPECT_EQ(TopLeft(), (Point{100, 500}));
  // y − h = 50 − 38 is below the visible frame's bottom (24): above the line.
  Show({P("அ")}, {100, 50}, 20);
  EXPECT_EQ(TopLeft(), (Point{100, 50 + 38 + 1.5 * 20}));
}

TEST_F(CandidateWindowModel, KeptOnItsScreen) {
  Show({P("அ")}, {1250, 500}, 20);
  const double width = surface_.frame().size.width;
  EXPECT_EQ(TopLeft(), (Point{1280 - width - 6, 500}));
  // Against the full frame's bottom with a margin of 6.
  EXPECT_EQ(window_.transformTopLeft({100, 30}), (Point{100, 0 + 38 + 6}));
  EXPECT_EQ(window_.transformTopLeft({100, 44}), (Point{100, 44}));
  // A point on no screen: the main screen's; no screen at all: unchanged.
  screens_.set({{{{2000, 0}, {800, 600}}, {{2000, 0}, {800, 600}}}}, 0);
  EXPECT_EQ(window_.transformTopLeft({100, 10}), (Point{100, 44}));
  screens_.set({}, -1);
  EXPECT_EQ(window_.transformTopLeft({5000, -10}), (Point{5000, -10}));
  Show({P("அ")}, {5000, -10}, 20);
  EXPECT_EQ(TopLeft(), (Point{5000, -10}));
}

TEST_F(CandidateWindowModel, PageArrowsAndTheTheme) {
  Show(Words(7));
  const std::size_t updates = surface_.calls().size();
  window_.previousPageTapped();  // page 1 stays, nothing reloads
  EXPECT_EQ(window_.curPage(), 1);
  EXPECT_EQ(surface_.calls().size(), updates);
  window_.nextPageTapped();
  EXPECT_EQ(window_.curPage(), 2);
  const std::size_t onPage2 = surface_.calls().size();
  window_.nextPageTapped();  // no next page: nothing
  EXPECT_EQ(surface_.calls().size(), onPage2);
  window_.previousPageTapped();
  EXPECT_EQ(window_.curPage(), 1);

  EXPECT_EQ(window_.getCurrentTheme(), AppTheme::System);
  for (const auto& [text, theme] : std::vector<std::pair<std::string, AppTheme>>{{"light", AppTheme::Light},
                                                                                 {"dark", AppTheme::Dark},
                                                                                 {"Dark", AppTheme::System},
                                                                                 {"system", AppTheme::System}}) {
    settings_.set("AppTheme", text);
    EXPECT_EQ(window_.getCurrentTheme(), theme) << text;
  }
  settings_.set("AppTheme", std::string("dark"));
  Show(Words(2));
  EXPECT_EQ(surface_.page().theme, AppTheme::Dark);
}

}  // namespace
}  // namespace velmor::ime::testing
