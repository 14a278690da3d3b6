// The window's search: the debounce, the cache, the fuzzy fallback, "No
// Results" and the history of an emptied field.
#include <wx/listbox.h>

#include "apps/dictionary/app/tests/window_fixture.h"
#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "testing/gui_test_support.h"

namespace velmor::dictapp::testing {
namespace {

using velmor::testing::RunEventLoopFor;

class SearchWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MakeDictionary({{1, "Glossary"}}, {{"river", "ஆறு", 1},
                                       {"riverbank", "கரை", 1},
                                       {"rivet", "ஆணி", 1},
                                       {"நிறம்", "colour", 1},
                                       {"அன்பு", "love", 1},
                                       {"வெற்றி", "victory", 1}});
  }
};

TEST_F(SearchWindowTest, AWordTypedLetterByLetterIsSearchedOnceThenAnsweredFromTheCache) {
  MainFrame& frame = Open();
  // The history before any search: the sample words the dictionary holds,
  // and the (empty) search text as the last row.
  EXPECT_EQ(Label(), "Recently Searched");
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return frame.GetHistoriesShown() == 1; }));
  EXPECT_EQ(ListRows(), (std::vector<wxString>{wxString::FromUTF8("அன்பு"), wxString::FromUTF8("வெற்றி"), ""}));

  velmor::testing::TypeText(frame.GetSearchCtrl()->GetTextCtrl(), "rive");
  ASSERT_TRUE(WaitForSearches(1));
  RunEventLoopFor(400);
  EXPECT_EQ(frame.GetSearchesStarted(), 1);
  EXPECT_EQ(Label(), "Search Results:");
  EXPECT_EQ(ListRows(), (std::vector<wxString>{"river", "riverbank", "rivet", "rive"}));

  // Blanks after the word: the same text, from the cache.
  velmor::testing::TypeText(frame.GetSearchCtrl()->GetTextCtrl(), "  ");
  ASSERT_TRUE(WaitForSearches(2));
  EXPECT_EQ(frame.GetSearchesStarted(), 1);
  EXPECT_EQ(ListRows(), (std::vector<wxString>{"river", "riverbank", "rivet", "rive"}));

  // A word in the list in other letter case adds no row.
  SetSearchText("RIVER");
  ASSERT_TRUE(WaitForSearches(3));
  EXPECT_EQ(frame.GetSearchesStarted(), 2);
  EXPECT_EQ(ListRows(), (std::vector<wxString>{"river", "riverbank"}));
}

TEST_F(SearchWindowTest, FuzzyFallbackAndNoResults) {
  MainFrame& frame = Open();
  SetSearchText(wxString::FromUTF8("நிரம்"));  // ர for ற
  ASSERT_TRUE(WaitForSearches(1));
  EXPECT_EQ(Label(), "Search Results:");
  EXPECT_EQ(ListRows(), (std::vector<wxString>{wxString::FromUTF8("நிறம்"), wxString::FromUTF8("நிரம்")}));

  SetSearchText("zzz");
  ASSERT_TRUE(WaitForSearches(2));
  EXPECT_EQ(Label(), "No Results");
  EXPECT_EQ(ListRows(), (std::vector<wxString>{"zzz"}));
  // Asked again: the empty answer comes from the cache.
  SetSearchText("riv");
  ASSERT_TRUE(WaitForSearches(3));
  SetSearchText("zzz");
  ASSERT_TRUE(WaitForSearches(4));
  EXPECT_EQ(Label(), "No Results");
  EXPECT_EQ(frame.GetSearchesStarted(), 3);
}

TEST_F(SearchWindowTest, AnEmptiedFieldShowsTheHistoryAndNoLaterAnswerReplacesIt) {
  MainFrame& frame = Open();
  SetSearchText("riv");
  ASSERT_TRUE(WaitForSearches(1));
  // The viewed word comes first in the history.
  {
    velmor::dictdata::testing::RawDb db(m_path);
    db.exec("UPDATE dictionary SET viewed = datetime('now') WHERE word = 'rivet'");
  }
  // Typed, then emptied within the debounce: the pending search is dropped.
  SetSearchText("rivet");
  frame.GetSearchCtrl()->GetClearButton()->Show();
  velmor::testing::Press(frame.GetSearchCtrl()->GetClearButton());
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return frame.GetHistoriesShown() == 2; }));
  RunEventLoopFor(500);
  EXPECT_EQ(frame.GetSearchesStarted(), 1);
  EXPECT_EQ(Label(), "Recently Searched:");
  EXPECT_EQ(ListRows(), (std::vector<wxString>{"rivet", "riv"}));
  EXPECT_FALSE(frame.GetSearchCtrl()->GetClearButton()->IsShown());

  // Blanks alone count as an empty field.
  SetSearchText("   ");
  RunEventLoopFor(500);
  EXPECT_EQ(Label(), "Recently Searched:");
  EXPECT_EQ(frame.GetSearchesStarted(), 1);
}

}  // namespace
}  // namespace velmor::dictapp::testing
