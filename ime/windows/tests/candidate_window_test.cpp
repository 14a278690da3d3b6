// The candidate window on the desktop: sized to the page geometry's fitting
// size in every size and direction, placed above the caret near the bottom
// of the screen and kept inside its right edge, paged by clicks on its
// arrows, redrawn when a display setting changes.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/popupwin.h>
#include <wx/uiaction.h>

#include <cmath>

#include "ime/windows/CandidateListView.h"
#include "ime/windows/CandidateText.h"
#include "ime/windows/tests/windows_test_support.h"
#include "testing/gui_test_support.h"

namespace velmor::ime::testing {
namespace {

wxSize Expected(WxCandidateSurface& surface, const CandidatePageView& page) {
  const Size size = LayoutCandidatePage(page, surface.displaySettings(), surface.texts().function()).size;
  return {static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height))};
}

// Waits until the window is on screen and painted.
void WaitShown(wxWindow* window) {
  ASSERT_TRUE(velmor::testing::WaitFor([window] { return window->IsShownOnScreen(); }));
  window->Refresh();
  window->Update();
  velmor::testing::RunEventLoopFor(200);
}

// Clicks the screen at a point of the list (its own coordinates).
void ClickList(wxWindow* view, double x, double y) {
  const wxPoint at = view->ClientToScreen(wxPoint(static_cast<int>(x), static_cast<int>(y)));
  wxUIActionSimulator simulator;
  simulator.MouseMove(at);
  velmor::testing::RunEventLoopFor(50);
  simulator.MouseClick();
  velmor::testing::RunEventLoopFor(150);
}

TEST(CandidateWindow, TakesTheFittingSizeOfEverySizeAndDirection) {
  for (const char* size : {"regular", "medium", "large"}) {
    for (const bool vertical : {true, false}) {
      SCOPED_TRACE(std::string(size) + (vertical ? " vertical" : " horizontal"));
      CandidateWindowRig rig({{kCandidateWindowSizeKey, std::string(size)},
                              {kShowSuggestionsVerticallyKey, vertical},
                              {kShowAnnotationsKey, true}});
      rig.window->setCandidates(TamilPredictions(), {100, 900}, 20);
      rig.window->selectNextCandidate();
      rig.window->selectNextCandidate();  // the user's word, selected
      wxWindow* popup = rig.surface.window();
      WaitShown(popup);

      const CandidatePageView& page = rig.window->view();
      ASSERT_EQ(page.candidates.size(), 5u);
      EXPECT_EQ(popup->GetSize(), Expected(rig.surface, page));
      EXPECT_EQ(rig.surface.listView()->GetSize(), popup->GetSize());
      // The frame the controller sees is where the window is.
      const Rect frame = rig.surface.frame();
      EXPECT_EQ(frame.size.width, popup->GetSize().x);
      EXPECT_EQ(frame.size.height, popup->GetSize().y);
      EXPECT_EQ(popup->GetScreenPosition(), wxPoint(100, static_cast<int>(kScreenHeight - 900)));
      velmor::testing::SaveScreenshot(popup->GetScreenRect().Inflate(4),
                                      std::string("CandidateWindow.") + size + (vertical ? "Vertical" : "Horizontal"));
    }
  }
}

TEST(CandidateWindow, ASelectedUsersWordIsWhiteOnTheAccentInBothThemes) {
  for (const char* theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    CandidateWindowRig rig({{kAppThemeKey, std::string(theme)}, {kShowAnnotationsKey, true}});
    rig.window->setCandidates(TamilPredictions(), {100, 900}, 20);
    rig.window->selectNextCandidate();
    rig.window->selectNextCandidate();  // the user's word, selected
    wxWindow* popup = rig.surface.window();
    WaitShown(popup);
    const CandidatePageLayout& layout = rig.surface.listView()->layout();
    const int row = rig.window->view().selection;
    ASSERT_GE(row, 0);
    EXPECT_EQ(rig.window->view().candidates[row].source, CandidateSource::userdb);
    EXPECT_EQ(layout.rows[row].wordColor, WordColor::White);
    velmor::testing::SaveScreenshot(popup->GetScreenRect().Inflate(4),
                                    std::string("CandidateWindow.SelectedUsersWord.") + theme);
  }
}

TEST(CandidateWindow, GoesAboveTheCaretNearTheBottomAndStaysInsideTheRightEdge) {
  CandidateWindowRig rig({{kShowAnnotationsKey, true}});
  // The caret's line 20 high, the window's corner asked for 30 above the
  // screen's bottom and 10 from its right edge.
  rig.window->setCandidates(TamilPredictions(), {1270, 30}, 20);
  wxWindow* popup = rig.surface.window();
  WaitShown(popup);
  const wxSize size = popup->GetSize();
  ASSERT_GT(size.y, 30);
  // Above the caret: the top at y + h + 1.5 x line height.
  const double top = 30 + size.y + 1.5 * 20;
  EXPECT_EQ(popup->GetScreenPosition().y, std::lround(kScreenHeight - top));
  // The move is corrected on the next turn of the main loop: 6 inside the
  // right edge.
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return popup->GetScreenPosition().x == 1280 - size.x - 6; }))
      << popup->GetScreenPosition().x;
  EXPECT_EQ(rig.surface.frame().origin.x, 1280 - size.x - 6);
}

TEST(CandidateWindow, PageArrowClicksChangeThePage) {
  CandidateWindowRig rig({{kShowSuggestionsVerticallyKey, true}});
  rig.window->setCandidates(TamilPredictions(), {300, 700}, 20);
  wxWindow* popup = rig.surface.window();
  CandidateListView* view = rig.surface.listView();
  WaitShown(popup);
  const CandidatePageLayout first = view->layout();
  ASSERT_TRUE(first.upArrow && first.downArrow);
  EXPECT_FALSE(first.upArrow->enabled);
  EXPECT_TRUE(first.downArrow->enabled);
  velmor::testing::SaveScreenshot(popup->GetScreenRect().Inflate(4), "CandidateWindow.FirstOfTwoPages");

  // The grey up arrow does nothing.
  const Box up = first.upArrow->hitArea;
  ClickList(view, up.left + up.width / 2, up.top + up.height / 2);
  EXPECT_EQ(rig.window->curPage(), 1);

  const Box down = first.downArrow->hitArea;
  ClickList(view, down.left + down.width / 2, down.top + down.height / 2);
  EXPECT_EQ(rig.window->curPage(), 2);
  ASSERT_EQ(view->page().candidates.size(), 2u);
  EXPECT_EQ(view->page().candidates[0].text, u"பள்ளிக்கூடம்");
  EXPECT_TRUE(view->page().hasPrev);
  EXPECT_FALSE(view->page().hasNext);
  // The window took the second page's size, its top-left corner kept.
  EXPECT_EQ(popup->GetSize(), Expected(rig.surface, view->page()));
  EXPECT_EQ(popup->GetScreenPosition(), wxPoint(300, static_cast<int>(kScreenHeight - 700)));

  const CandidatePageLayout second = view->layout();
  ClickList(view, second.upArrow->hitArea.left + 2, second.upArrow->hitArea.top + 2);
  EXPECT_EQ(rig.window->curPage(), 1);
  EXPECT_EQ(view->page().candidates.size(), 5u);
}

TEST(CandidateWindow, FollowsADisplaySettingAtOnce) {
  CandidateWindowRig rig;
  rig.window->setCandidates(TamilPredictions(), {100, 800}, 20);
  wxWindow* popup = rig.surface.window();
  WaitShown(popup);
  const wxSize regular = popup->GetSize();
  rig.preferences->setCandidateWindowSize(CandidateWindowSize::Large);
  EXPECT_EQ(popup->GetSize(), Expected(rig.surface, rig.window->view()));
  EXPECT_GT(popup->GetSize().x, regular.x);
  EXPECT_GT(popup->GetSize().y, regular.y);
  // A setting the list does not draw with changes nothing.
  const wxSize large = popup->GetSize();
  rig.preferences->setLearnWordsAsIType(false);
  EXPECT_EQ(popup->GetSize(), large);
}

TEST(CandidateWindow, HidesWithoutTakingTheFocus) {
  CandidateWindowRig rig;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Typing here");
  velmor::testing::ShowAndWait(frame);
  frame->SetFocus();
  // Active first (late on a busy machine), so that only the list could take it.
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return frame->IsActive(); }));
  rig.window->setCandidates(TamilPredictions(), {100, 800}, 20);
  WaitShown(rig.surface.window());
  EXPECT_TRUE(frame->IsActive());
  rig.window->hideCandidates();
  EXPECT_FALSE(rig.surface.window()->IsShown());
  frame->Destroy();
}

}  // namespace
}  // namespace velmor::ime::testing
