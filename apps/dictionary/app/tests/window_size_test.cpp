// The window on a small screen: it opens within a 1366x768 screen, and at
// its smallest size the search row, the word list and the result pages are
// in view, whole and clear of each other.
#include <wx/bmpbuttn.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include "apps/dictionary/app/tests/window_fixture.h"
#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "testing/gui_test_support.h"
#include "testing/window_fit.h"

namespace velmor::dictapp::testing {
namespace {

const wxString kAmma = wxString::FromUTF8("அம்மா");

TEST_F(WindowTest, FitsASmallScreenAndKeepsItsControlsAtTheSmallestSize) {
  MakeDictionary({{1, "Tamil-English Glossary"}}, {{"அம்மா", "mother", 1}, {"அம்மை", "smallpox", 1}});
  MainFrame& frame = Open();
  EXPECT_TRUE(velmor::testing::FitsASmallScreen(&frame));
  velmor::testing::ShrinkToSmallest(&frame);

  SetSearchText(wxString::FromUTF8("அம்ம"));
  ASSERT_TRUE(WaitForSearches(1));
  SelectRow(kAmma);
  ASSERT_TRUE(WaitForPage(0, 1));
  // The button beside the search field (the loading indicator beside it is
  // hidden once the page is shown).
  wxWindow* systemDictionary = nullptr;
  for (wxWindow* child : frame.GetSearchCtrl()->GetParent()->GetChildren())
    if (dynamic_cast<wxBitmapButton*>(child)) systemDictionary = child;
  ASSERT_NE(systemDictionary, nullptr);
  EXPECT_TRUE(velmor::testing::ControlsInViewAndApart(&frame, {{"list label", frame.GetResultsLabel()},
                                                               {"word list", frame.GetResultsList()},
                                                               {"search field", frame.GetSearchCtrl()},
                                                               {"system dictionary", systemDictionary},
                                                               {"result pages", frame.GetNotebook()}}));
  EXPECT_GT(frame.GetResultsList()->GetSize().y, 100);
  EXPECT_GT(frame.GetResultView(0)->GetSize().y, 200);
  velmor::testing::RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "WindowTest.SmallestSize");
}

}  // namespace
}  // namespace velmor::dictapp::testing
