// The candidate window's model: the list, pages, selection, preselection,
// removal, placement above or below the caret and keeping it on its screen.
#include <gtest/gtest.h>

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/controller/headless/HeadlessServices.h"
#include "ime/controller/headless/HeadlessShell.h"
#include "ime/controller/headless/HeadlessSurface.h"
#include "ime/controller/tests/fake_prediction_engine.h"

namespace velmor::ime::testing {
namespace {

// Every text 10 points a character wide and 20 high.
Size FixedMeasure(std::u16string_view text, const TextStyle&) { return {10.0 * text.size(), 20}; }

class CandidateWindowModel : public ::testing::Test {
 protected:
  CandidateWindowModel() : m_surface(FixedMeasure), m_preferences(m_settings, m_changes) {
    m_surface.attach(m_window, m_preferences);
  }

  std::vector<Prediction> Words(int count, const std::string& stem = "சொல்") {
    std::vector<Prediction> list;
    for (int i = 0; i < count; ++i) list.push_back(P(stem + std::to_string(i)));
    return list;
  }
  void Show(const std::vector<Prediction>& list, Point topLeft = {100, 500}, double lineHeight = 20) {
    m_window.setCandidates(list, topLeft, lineHeight);
    m_shell.runPending();
  }
  Point TopLeft() const { return {m_surface.frame().minX(), m_surface.frame().maxY()}; }

  MemorySettingsStorage m_settings;
  PreferenceChanges m_changes;
  headless::HeadlessSurface m_surface;
  headless::HeadlessScreens m_screens;
  headless::HeadlessShell m_shell;
  PreferencesManager m_preferences;
  CandidateWindow m_window{m_surface, m_screens, m_shell, m_preferences};
};

TEST_F(CandidateWindowModel, TakesSevenCandidatesInPagesOfFive) {
  Show(Words(10));
  EXPECT_EQ(m_window.candidateItems().size(), 7u);
  EXPECT_EQ(m_window.curPage(), 1);
  EXPECT_EQ(m_window.view().candidates.size(), 5u);
  EXPECT_TRUE(m_window.hasNext());
  EXPECT_FALSE(m_window.view().hasPrev);
  EXPECT_TRUE(m_window.isVisible());
  EXPECT_TRUE(m_surface.visible());
  m_window.setCurPage(2);
  EXPECT_EQ(m_window.view().candidates.size(), 2u);
  EXPECT_FALSE(m_window.hasNext());
  EXPECT_TRUE(m_window.view().hasPrev);
  EXPECT_EQ(m_window.view().candidates[0].text, u"சொல்5");
}

TEST_F(CandidateWindowModel, LeavesEmojiOutWhenAskedAndDoesNotCountThem) {
  std::vector<Prediction> list = Words(8);
  list.insert(list.begin() + 1, P("😀", 9, true, true));
  m_window.includeEmojis = false;
  Show(list);
  ASSERT_EQ(m_window.candidateItems().size(), 7u);
  for (const Candidate& c : m_window.candidateItems()) EXPECT_NE(c.text, u"😀");
  EXPECT_EQ(m_window.candidateItems()[6].text, u"சொல்6");
  // Only emoji, all left out: the window does not show an empty list.
  Show({P("😀", 9, true, true)});
  EXPECT_FALSE(m_window.isVisible());
  EXPECT_FALSE(m_surface.visible());
  m_window.includeEmojis = true;
  Show(list);
  EXPECT_EQ(m_window.candidateItems()[1], (Candidate{u"😀", u"", CandidateSource::userdb, 9}));
  EXPECT_EQ(m_window.candidateItems()[0].source, CandidateSource::bundled);
}

TEST_F(CandidateWindowModel, MovesTheSelectionAcrossPagesWithoutWrapping) {
  Show(Words(7));
  m_window.selectPreviousCandidate();  // no selection: nothing
  EXPECT_EQ(m_window.selectedIndex(), -1);
  m_window.selectNextCandidate();
  EXPECT_EQ(m_window.selectedIndex(), 0);
  m_window.selectPreviousCandidate();  // index 0 on page 1: no selection
  EXPECT_EQ(m_window.selectedIndex(), -1);
  for (int i = 0; i < 5; ++i) m_window.selectNextCandidate();
  EXPECT_EQ(m_window.selectedIndex(), 4);
  m_window.selectNextCandidate();  // the last of page 1: page 2, index 0
  EXPECT_EQ(m_window.curPage(), 2);
  EXPECT_EQ(m_window.selectedIndex(), 0);
  EXPECT_EQ(m_window.view().selection, 0);
  m_window.selectNextCandidate();
  m_window.selectNextCandidate();  // the last of the last page: nothing
  EXPECT_EQ(m_window.curPage(), 2);
  EXPECT_EQ(m_window.selectedIndex(), 1);
  m_window.selectPreviousCandidate();
  m_window.selectPreviousCandidate();  // index 0 on page 2: the last of page 1
  EXPECT_EQ(m_window.curPage(), 1);
  EXPECT_EQ(m_window.selectedIndex(), 4);
  EXPECT_EQ(m_window.selectedCandidate()->text, u"சொல்4");
}

TEST_F(CandidateWindowModel, SelectedCandidateIsNoneOutsideTheList) {
  Show(Words(7));
  m_window.setCurPage(2);
  m_window.selectIndex(4);  // page 2 holds two
  EXPECT_FALSE(m_window.selectedCandidate().has_value());
  m_window.hideCandidates();
  m_window.selectIndex(0);  // no page
  EXPECT_FALSE(m_window.selectedCandidate().has_value());
}

TEST_F(CandidateWindowModel, Preselection) {
  using R = Replacement;
  struct Row {
    std::vector<Prediction> list;
    std::vector<Replacement> kinds;
    int selected;
  } rows[] = {
      {{P("அம்மா"), P("அ"), P("அப்பா")}, {R::Completion, R::Same, R::Completion}, 1},        // the typed word
      {{P("அம்மா"), P("அப்பா", 6.0f), P("அ")}, {R::Completion, R::Completion, R::Same}, 1},  // a score of 6.0 first
      {{P("அம்மா", 5.99f), P("அப்பா")}, {R::Completion, R::Completion}, -1},                 // neither
      {{P("அம்மா", 0.5f)}, {R::Completion}, 0},                                             // a page's only candidate
      {{P("அணை", 9.0f)}, {R::Correction}, 0},
      {{P("காலை வணக்கம்", 9.0f)}, {R::Shortcut}, 0},
      // A candidate that may not replace the typed word is never chosen,
      // whatever its score and even alone.
      {{P("அம்மா", 9.0f), P("அ")}, {R::Nothing, R::Same}, 1},
      {{P("காலை வணக்கம்", 9.0f)}, {R::Nothing}, -1},
  };
  for (const Row& row : rows) {
    Show(row.list);
    m_window.matchTypedStringWithCandidate(row.kinds);
    EXPECT_EQ(m_window.selectedIndex(), row.selected);
    EXPECT_EQ(m_window.userSelected(), row.selected < 0);
  }
  m_window.selectPreviousCandidate();  // a move: the user's selection now
  EXPECT_TRUE(m_window.userSelected());
}

TEST_F(CandidateWindowModel, RemovingCandidates) {
  Show(Words(6));
  m_window.setCurPage(2);
  m_window.deleteItemFromCandidates(m_window.candidateItems()[5]);  // the only one of page 2
  EXPECT_EQ(m_window.curPage(), 1);
  EXPECT_EQ(m_window.selectedIndex(), -1);
  EXPECT_EQ(m_window.view().candidates.size(), 5u);
  EXPECT_FALSE(m_window.view().hasNext);
  m_window.selectIndex(2);
  m_window.deleteItemFromCandidates(m_window.candidateItems()[2]);
  EXPECT_EQ(m_window.view().candidates.size(), 4u);
  EXPECT_EQ(m_window.selectedIndex(), -1);
  while (!m_window.candidateItems().empty()) m_window.deleteItemFromCandidates(m_window.candidateItems()[0]);
  EXPECT_FALSE(m_window.isVisible());
  EXPECT_EQ(m_window.curPage(), 0);
}

TEST_F(CandidateWindowModel, PlacedBelowTheCaretOrAboveWhenThereIsNoRoom) {
  // One candidate, horizontal, regular: content max(4 + 20, 20) = 24 high,
  // padded by 7 above and below: the window is 38 high.
  Show({P("அ")}, {100, 500}, 20);
  EXPECT_EQ(m_surface.frame().size.height, 38);
  EXPECT_EQ(TopLeft(), (Point{100, 500}));
  // y − h = 50 − 38 is below the visible frame's bottom (24): above the line.
  Show({P("அ")}, {100, 50}, 20);
  EXPECT_EQ(TopLeft(), (Point{100, 50 + 38 + 1.5 * 20}));
}

TEST_F(CandidateWindowModel, KeptOnItsScreen) {
  Show({P("அ")}, {1250, 500}, 20);
  const double width = m_surface.frame().size.width;
  EXPECT_EQ(TopLeft(), (Point{1280 - width - 6, 500}));
  // Against the full frame's bottom with a margin of 6.
  EXPECT_EQ(m_window.transformTopLeft({100, 30}), (Point{100, 0 + 38 + 6}));
  EXPECT_EQ(m_window.transformTopLeft({100, 44}), (Point{100, 44}));
  // A point on no screen: the main screen's; no screen at all: unchanged.
  m_screens.set({{{{2000, 0}, {800, 600}}, {{2000, 0}, {800, 600}}}}, 0);
  EXPECT_EQ(m_window.transformTopLeft({100, 10}), (Point{100, 44}));
  m_screens.set({}, -1);
  EXPECT_EQ(m_window.transformTopLeft({5000, -10}), (Point{5000, -10}));
  Show({P("அ")}, {5000, -10}, 20);
  EXPECT_EQ(TopLeft(), (Point{5000, -10}));
}

TEST_F(CandidateWindowModel, PageArrowsAndTheTheme) {
  Show(Words(7));
  const std::size_t updates = m_surface.calls().size();
  m_window.previousPageTapped();  // page 1 stays, nothing reloads
  EXPECT_EQ(m_window.curPage(), 1);
  EXPECT_EQ(m_surface.calls().size(), updates);
  m_window.nextPageTapped();
  EXPECT_EQ(m_window.curPage(), 2);
  const std::size_t onPage2 = m_surface.calls().size();
  m_window.nextPageTapped();  // no next page: nothing
  EXPECT_EQ(m_surface.calls().size(), onPage2);
  m_window.previousPageTapped();
  EXPECT_EQ(m_window.curPage(), 1);

  EXPECT_EQ(m_window.getCurrentTheme(), AppTheme::System);
  for (const auto& [text, theme] : std::vector<std::pair<std::string, AppTheme>>{{"light", AppTheme::Light},
                                                                                 {"dark", AppTheme::Dark},
                                                                                 {"Dark", AppTheme::System},
                                                                                 {"system", AppTheme::System}}) {
    m_settings.set("AppTheme", text);
    EXPECT_EQ(m_window.getCurrentTheme(), theme) << text;
  }
  m_settings.set("AppTheme", std::string("dark"));
  Show(Words(2));
  EXPECT_EQ(m_surface.page().theme, AppTheme::Dark);
}

}  // namespace
}  // namespace velmor::ime::testing
