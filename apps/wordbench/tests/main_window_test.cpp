/*
 * Drives the main window as a user would and compares what it shows with the store's content: page
 * label, status text, rows, enabled buttons, column widths and the stored page size. The usual
 * course is to fill the store, open the window, act on a control, wait for the page and then
 * check. The store has to be filled before Open, and the wait has to come before the checks,
 * because a refresh shows its page later. Some cases also measure the layout or save a screenshot.
 */
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/WordbenchConfig.h"
#include "apps/wordbench/model/ListTypes.h"
#include "apps/wordbench/tests/frame_test_support.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/window_fit.h"

namespace velmor::wordbench::testing {
namespace {

using velmor::testing::Press;

class MainWindow : public FrameTest {
 protected:
  // Types the page size and presses Refresh.
  void SetRowsPerPage(const char* rows) {
    // Setting the field does not reload the list by itself; the new size takes effect with the
    // Refresh that follows.
    m_frame->RowsField()->SetValue(rows);
    Press(m_frame->RefreshButton());
    WaitForPage();
  }
  // Presses Next `times` times, each once the page before is shown.
  void PressNext(int times) {
    for (int i = 0; i < times; ++i) {
      Press(m_frame->NextButton());
      WaitForPage();
    }
  }
};

TEST_F(MainWindow, PagesAndTotalsOfOneHundredAndOneHundredAndOneWords) {
  const std::vector<std::wstring> words = TamilWords(101);
  // The last of the 101 words is held back, so the window first shows exactly one full page of
  // 100.
  PrepareStore([&](userdict::QuorinUserDictionary& store) { AddWords(store, {words.begin(), words.end() - 1}); });
  Open();
  EXPECT_EQ(PageText(), "Page 1 of 1");
  EXPECT_EQ(Status(), "Showing 100 items of 100");
  EXPECT_EQ(Rows().size(), 100u);
  EXPECT_FALSE(m_frame->NextButton()->IsEnabled());
  EXPECT_FALSE(m_frame->PrevButton()->IsEnabled());
  EXPECT_FALSE(m_frame->DeleteButton()->IsEnabled());

  // This goes straight to the store, past the window, which learns of the word at the next
  // refresh. The 101st word then needs a second page.
  AddWords(*m_frame->GetStore(), {words.back()});
  Press(m_frame->RefreshButton());
  WaitForPage();
  EXPECT_EQ(PageText(), "Page 1 of 2");
  EXPECT_EQ(Status(), "Showing 100 items of 101");
  EXPECT_TRUE(m_frame->NextButton()->IsEnabled());

  Press(m_frame->NextButton());
  WaitForPage();
  EXPECT_EQ(PageText(), "Page 2 of 2");
  EXPECT_EQ(Status(), "Showing 1 items of 101");
  // The word added last is also the last in the list's order, so it stands alone on page 2.
  EXPECT_EQ(Words(), std::vector<wxString>{wxString(words.back())});
  EXPECT_TRUE(m_frame->PrevButton()->IsEnabled());
  EXPECT_FALSE(m_frame->NextButton()->IsEnabled());

  Press(m_frame->PrevButton());
  WaitForPage();
  EXPECT_EQ(PageText(), "Page 1 of 2");
  EXPECT_EQ(Words().front(), wxString(words.front()));
  EXPECT_FALSE(m_frame->PrevButton()->IsEnabled());

  // The filter shows the words beginning with it, and counts them.
  m_frame->FilterField()->SetValue(wxString(words.back().substr(0, 2)));
  WaitForPage();
  // The filter is the first two characters of the last word. How many words match is not fixed, so
  // they are checked by their beginning and the status by the number of rows shown.
  for (const wxString& word : Words()) EXPECT_TRUE(word.StartsWith(wxString(words.back().substr(0, 2))));
  // The loop above passes on an empty list as well, so this check is what makes it count.
  EXPECT_FALSE(Words().empty());
  EXPECT_EQ(Status(), wxString::Format("Showing %zu items of %zu", Words().size(), Words().size()));
}

// A filter typed, or another list chosen, on a later page shows the first
// page of what it selects, with its true counts.
TEST_F(MainWindow, FilterAndListTypeStartAtTheFirstPage) {
  std::vector<std::wstring> words = TamilWords(44);
  for (const char* word : {"வணக்கம்", "வணிகம்", "வண்டி"}) words.push_back(W(word));
  PrepareStore([&](userdict::QuorinUserDictionary& store) { AddWords(store, words); });
  Open();
  // 44 generated words and the three added make 47, which is five pages of ten. Two presses of
  // Next then lead to page 3, which the filter's three matches do not have.
  SetRowsPerPage("10");
  PressNext(2);
  EXPECT_EQ(PageText(), "Page 3 of 5");
  m_frame->FilterField()->SetValue(wxString::FromUTF8("வண"));
  WaitForPage();
  EXPECT_EQ(PageText(), "Page 1 of 1");
  EXPECT_EQ(Status(), "Showing 3 items of 3");
  EXPECT_EQ(Words().size(), 3u);
  EXPECT_FALSE(m_frame->PrevButton()->IsEnabled());
  velmor::testing::SaveScreenshot(m_frame, "MainWindow.FilterOnALaterPage");

  m_frame->FilterField()->SetValue("");
  WaitForPage();
  EXPECT_EQ(PageText(), "Page 1 of 5");
  EXPECT_EQ(Status(), "Showing 10 items of 47");
  // Leaves the first page again, so that the change of list type also starts from a later page.
  Press(m_frame->NextButton());
  WaitForPage();
  SelectType(wordbench::kAnnotationsList);
  EXPECT_EQ(PageText(), "Page 1 of 1");
  EXPECT_EQ(Status(), "Showing 0 items of 0");
  // Coming back must show page 1 and not the page 2 that was left.
  SelectType(wordbench::kWordsList);
  EXPECT_EQ(PageText(), "Page 1 of 5");
  EXPECT_EQ(Words().front(), wxString(words.front()));
}

// A page that lies past the last one is never shown empty: longer pages
// start again at the first page; rows deleted from the last page show the
// new last page.
TEST_F(MainWindow, APagePastTheLastIsNeverShownEmpty) {
  const std::vector<std::wstring> words = TamilWords(62);
  PrepareStore([&](userdict::QuorinUserDictionary& store) { AddWords(store, words); });
  Open();
  // 62 words make four pages of 20, the last one with two rows.
  SetRowsPerPage("20");
  PressNext(2);
  EXPECT_EQ(PageText(), "Page 3 of 4");
  // With 100 rows a page, page 3 would begin after row 200 of a list of 62, so the window has to
  // go back to the first page.
  SetRowsPerPage("100");
  EXPECT_EQ(PageText(), "Page 1 of 1");
  EXPECT_EQ(Status(), "Showing 62 items of 62");
  ASSERT_EQ(Rows().size(), 62u);
  EXPECT_EQ(Words().front(), wxString(words.front()));
  EXPECT_FALSE(m_frame->PrevButton()->IsEnabled());
  EXPECT_FALSE(m_frame->NextButton()->IsEnabled());
  velmor::testing::SaveScreenshot(m_frame, "MainWindow.LongerPagesOnALaterPage");

  // Shorter pages again: the page shown stays while it is on the list.
  SetRowsPerPage("20");
  PressNext(3);
  EXPECT_EQ(PageText(), "Page 4 of 4");
  EXPECT_EQ(Rows().size(), 2u);
  // 62 words make three pages of 30, so page 4 is no longer there and the list starts again at
  // page 1. Its last page again holds two rows, which the next step deletes.
  SetRowsPerPage("30");
  EXPECT_EQ(PageText(), "Page 1 of 3");
  PressNext(2);
  EXPECT_EQ(PageText(), "Page 3 of 3");
  // The last page's two rows deleted: the new last page.
  for (long row = 0; row < m_frame->List()->GetItemCount(); ++row) m_frame->List()->Select(row);
  // Deleting both rows leaves 60 words, exactly two pages of 30, and page 3 is gone. The window
  // must step back to page 2.
  Press(m_frame->DeleteButton());
  WaitForPage();
  EXPECT_EQ(PageText(), "Page 2 of 2");
  EXPECT_EQ(Status(), "Showing 30 items of 60");
  ASSERT_EQ(Rows().size(), 30u);
  // Page 2 starts after the first 30 words, at index 30 counted from zero.
  EXPECT_EQ(Words().front(), wxString(words[30]));
  EXPECT_TRUE(m_frame->PrevButton()->IsEnabled());
  EXPECT_FALSE(m_frame->NextButton()->IsEnabled());
}

// The blacklist is listed whole: beside a filter the window says that the
// filter does not apply to it, and greys the filter out.
TEST_F(MainWindow, TheBlacklistSaysTheFilterDoesNotApply) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    AddWords(store, TamilWords(30));
    for (const char* entry : {"சனியன்", "பொறுக்கி", "முட்டாள்*", "மடையன்"})
      ASSERT_EQ(store.addToBlacklist(W(entry)), userdict::kBlacklistStored) << entry;
  });
  Open();
  // Just one of the four entries begins with this letter, so four rows in the list prove that the
  // filter was left out.
  const wxString filter = wxString::FromUTF8("ச");
  m_frame->FilterField()->SetValue(filter);
  WaitForPage();
  SelectType(wordbench::kBlacklistList);
  EXPECT_EQ(Status(), "Showing 4 items of 4 (the filter does not apply to the Blacklist)");
  EXPECT_EQ(Rows().size(), 4u);
  EXPECT_FALSE(m_frame->FilterField()->IsEnabled());
  // The field is greyed but keeps its text, so that the filter is still there when another list is
  // chosen.
  EXPECT_EQ(m_frame->FilterField()->GetValue(), filter);
  EXPECT_EQ(m_frame->FilterField()->GetToolTipText(), "The filter does not apply to the Blacklist");
  // The whole text in view at the window's first size.
  wxStatusBar* bar = m_frame->GetStatusBar();
  wxRect field;
  ASSERT_TRUE(bar->GetFieldRect(0, field));
  wxClientDC dc(bar);
  // The text is measured in the status bar's own font; with another font the width would say
  // nothing about what fits in the field.
  dc.SetFont(bar->GetFont());
  EXPECT_LE(dc.GetTextExtent(Status()).x, field.width);
  velmor::testing::SaveScreenshot(m_frame, "MainWindow.BlacklistBesideAFilter");

  // Without a filter the status is the plain count.
  SelectType(wordbench::kWordsList);
  EXPECT_TRUE(m_frame->FilterField()->IsEnabled());
  EXPECT_EQ(m_frame->FilterField()->GetToolTipText(), "");
  EXPECT_EQ(Status(), wxString::Format("Showing %zu items of %zu", Words().size(), Words().size()));
  // The filter is cleared while the words list shows, so the next change to the blacklist meets an
  // empty filter and must leave the extra remark out.
  m_frame->FilterField()->SetValue("");
  WaitForPage();
  SelectType(wordbench::kBlacklistList);
  EXPECT_EQ(Status(), "Showing 4 items of 4");
}

// The window fits a 1366x768 screen; at its smallest size every control is
// in view, whole and clear of the others, above the status bar.
TEST_F(MainWindow, FitsASmallScreenAndKeepsItsControlsAtTheSmallestSize) {
  PrepareStore([](userdict::QuorinUserDictionary& store) { AddWords(store, TamilWords(30)); });
  Open();
  // The first size is compared before the window is shrunk, since ShrinkToSmallest changes it for
  // the rest of the test.
  EXPECT_EQ(m_frame->GetSize(), wxSize(kInitialWidth, kInitialHeight));
  EXPECT_TRUE(velmor::testing::FitsASmallScreen(m_frame));
  const wxSize smallest = velmor::testing::ShrinkToSmallest(m_frame);
  EXPECT_GE(smallest.x, 400);
  EXPECT_GE(smallest.y, 300);
  EXPECT_TRUE(velmor::testing::ControlsInViewAndApart(m_frame, {{"list type", m_frame->TypeChoice()},
                                                                {"filter", m_frame->FilterField()},
                                                                {"rows", m_frame->RowsField()},
                                                                {"list", m_frame->List()},
                                                                {"page", m_frame->PageLabel()},
                                                                {"Previous", m_frame->PrevButton()},
                                                                {"Add", m_frame->AddButton()},
                                                                {"Refresh", m_frame->RefreshButton()},
                                                                {"Delete", m_frame->DeleteButton()},
                                                                {"Next", m_frame->NextButton()}}));
  // A button narrower than its best size would cut off its label even if it is in view and clear
  // of its neighbours.
  for (wxButton* button : {m_frame->PrevButton(), m_frame->AddButton(), m_frame->RefreshButton(),
                           m_frame->DeleteButton(), m_frame->NextButton()})
    EXPECT_GE(button->GetSize().x, button->GetBestSize().x) << button->GetLabel();
  // The list gives way when the window shrinks, but some rows must stay readable.
  EXPECT_GT(m_frame->List()->GetSize().y, 40);
  velmor::testing::SaveScreenshot(m_frame, "MainWindow.SmallestSize");
}

TEST_F(MainWindow, EmptyListIsPageOneOfOne) {
  PrepareStore([](userdict::QuorinUserDictionary& store) { AddWords(store, TamilWords(2)); });
  Open();
  // The stored words carry no emoji mark, so this list is empty though the store is not. The
  // window still counts one page, as PageCountFor does for zero rows.
  SelectType(wordbench::kEmojisList);
  EXPECT_EQ(PageText(), "Page 1 of 1");
  EXPECT_EQ(Status(), "Showing 0 items of 0");
  EXPECT_FALSE(m_frame->NextButton()->IsEnabled());
  EXPECT_FALSE(m_frame->PrevButton()->IsEnabled());
}

TEST_F(MainWindow, RowsFieldIsCleanedStoredAndUsed) {
  PrepareStore([](userdict::QuorinUserDictionary& store) { AddWords(store, TamilWords(12)); });
  Open();
  EXPECT_EQ(m_frame->RowsField()->GetValue(), "100");
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"0012a", "12"}, {"abc", "0"}, {"007", "7"}, {"00", "0"}, {"", ""}, {"5", "5"}};
  // Setting the text cleans the field and stores the result at once, with no Refresh in between.
  // The kept values follow the rules of CleanRowCount.
  for (const auto& c : cases) {
    m_frame->RowsField()->SetValue(c.typed);
    EXPECT_EQ(m_frame->RowsField()->GetValue(), c.kept) << c.typed;
    // The default "?" tells a missing entry from a stored empty text, which the case of the
    // cleared field expects.
    EXPECT_EQ(WordbenchConfig().Read("/RowCount", "?"), c.kept) << c.typed;
  }
  // Typed by the keyboard: the caret stays where the typing left it.
  m_frame->RowsField()->SetValue("");
  // The field is cleaned after each key: "0" stays, "a" is dropped, and "3" turns "03" into "3".
  velmor::testing::TypeText(m_frame->RowsField(), "0a3");
  EXPECT_EQ(m_frame->RowsField()->GetValue(), "3");
  // A caret thrown back to the start by the cleaning would give "43" here.
  velmor::testing::TypeText(m_frame->RowsField(), "x4");
  EXPECT_EQ(m_frame->RowsField()->GetValue(), "34");

  // The new size applies at the next refresh; 0 pages by one row.
  for (const auto& [rows, page] : {std::pair{"5", "Page 1 of 3"}, std::pair{"0", "Page 1 of 12"}}) {
    SetRowsPerPage(rows);
    // 12 words in pages of five make three pages (5, 5 and 2 rows). A size of 0 counts as 1 and
    // makes twelve.
    EXPECT_EQ(PageText(), page) << rows;
  }
  EXPECT_EQ(Rows().size(), 1u);
  // A new window starts with the stored value, kept in the suite's
  // configuration folder.
  m_frame->RowsField()->SetValue("7");
  // XDG_CONFIG_HOME must be set by the test run: a std::string cannot be built from the null
  // pointer getenv would return otherwise.
  const std::string config = std::string(getenv("XDG_CONFIG_HOME")) + "/velmor/Wordbench.conf";
  EXPECT_EQ(WordbenchConfigPath(), wxString::FromUTF8(config));
  // The file is read while the window is still open, so the value must already be on disk and not
  // wait for the window to close.
  EXPECT_NE(velmor::testing::ReadFile(config).find("RowCount=7"), std::string::npos);
  m_frame->Destroy();
  // Destroy puts off deleting a top-level window until the event loop runs, so the loop gets a
  // moment before the next window opens.
  velmor::testing::RunEventLoopFor(50);
  Open();
  EXPECT_EQ(m_frame->RowsField()->GetValue(), "7");
  // The new window uses the stored 7 from its first page on: 12 words make two pages, of 7 and 5
  // rows.
  EXPECT_EQ(PageText(), "Page 1 of 2");
}

TEST_F(MainWindow, ColumnWidthsPerListType) {
  PrepareStore([](userdict::QuorinUserDictionary& store) { AddWords(store, TamilWords(3)); });
  Open();
  // Reads the widths anew at each call, so the same helper serves before and after a resize.
  auto widths = [&] {
    return wordbench::ColumnWidths{m_frame->List()->GetColumnWidth(0), m_frame->List()->GetColumnWidth(1),
                                   m_frame->List()->GetColumnWidth(2)};
  };
  // The window opens on type 0, so starting with 1 and ending with 0 makes every step a real
  // change of type.
  for (int type : {1, 2, 3, 0}) {
    SelectType(type);
    // The columns share the client width, which leaves out the list's borders; the outer width
    // would give other numbers.
    const int width = m_frame->List()->GetClientSize().x;
    EXPECT_EQ(widths(), wordbench::ColumnWidthsFor(type, width)) << type;
  }
  // A resize while the blacklist shows brings the words proportions back.
  SelectType(3);
  // The second column has no width in the blacklist, so the wait below can take any width above
  // zero as the sign that the resize was handled.
  EXPECT_EQ(m_frame->List()->GetColumnWidth(1), 0);
  m_frame->SetSize(wxSize(640, 700));
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return m_frame->List()->GetColumnWidth(1) > 0; }));
  // The list type is still the blacklist, yet the widths follow the words proportions and not
  // ColumnWidthsFor(3, width).
  EXPECT_EQ(widths(), wordbench::WordsProportions(m_frame->List()->GetClientSize().x));
}

TEST_F(MainWindow, ControlsMenusAndAbout) {
  // The store is not prepared here, because titles, hints, headings and menus do not depend on its
  // words.
  Open();
  EXPECT_EQ(m_frame->GetTitle(), "Velmor Personal Wordbench");
  EXPECT_EQ(m_frame->FilterField()->GetHint(), "Filter");
  EXPECT_EQ(m_frame->RowsField()->GetHint(), "Rows");
  EXPECT_EQ(m_frame->TypeChoice()->GetValue(), "Words");
  EXPECT_EQ(m_frame->TypeChoice()->GetCount(), 4u);
  EXPECT_EQ(m_frame->TypeChoice()->GetString(3), "Blacklist");
  for (int column = 0; column < 3; ++column) {
    wxListItem item;
    // The mask tells GetColumn which parts to fill in; the heading text is asked for and nothing
    // else.
    item.SetMask(wxLIST_MASK_TEXT);
    m_frame->List()->GetColumn(column, item);
    EXPECT_EQ(item.GetText(), (std::array<const char*, 3>{"Words", "Annotations", "Shortcuts"}[column]));
  }
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabelText(0), "File");
  EXPECT_EQ(bar->GetLabel(6003), "Import Dictionary Data");
  EXPECT_EQ(bar->GetLabel(6009), "Text Importer");
  EXPECT_NE(bar->FindItem(wxID_EXIT), nullptr);

  // The script has to exist before the menu command, which does not return until the modal box is
  // answered. Afterwards it holds the caption and text the box showed.
  DialogScript about({Reply(wxID_OK)});
  Menu(wxID_ABOUT);
  ASSERT_EQ(about.seen.size(), 1u);
  EXPECT_EQ(about.seen[0].caption, "About Velmor Personal Wordbench");
  EXPECT_EQ(about.seen[0].message, "Velmor Personal Wordbench\nVersion 1.0.0");
}

TEST_F(MainWindow, ScreenshotWithTamilWords) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> entries = {
        {"அம்மா", {"அம", "mother"}}, {"அப்பா", {"அப", "father"}}, {"வணக்கம்", {"வண", ""}},
        {"தமிழ்", {"", "Tamil"}},    {"கொண்டாட்டம்", {"", ""}},     {"பள்ளிக்கூடம்", {"பள", "school"}},
        {"நன்றி", {"நன", "thanks"}}, {"புத்தகம்", {"", "book"}},   {"ஸ்ரீ", {"", ""}},
    };
    for (const auto& [word, details] : entries) {
      const auto& [shortcut, annotation] = details;
      // An empty shortcut or annotation is passed as no value, not as an empty text. A result
      // above zero means that the word was stored.
      ASSERT_GT(
          store.addWord(W(word), shortcut.empty() ? std::nullopt : std::optional(W(shortcut)), userdict::kKeepUser, 0,
                        annotation.empty() ? std::nullopt : std::optional(W(annotation)), 0),
          0)
          << word;
    }
  });
  Open();
  m_frame->List()->Select(1);
  // Runs the event loop so that the selection is handled, which switches Delete on, and so that
  // the window is painted before the screenshot.
  velmor::testing::RunEventLoopFor(100);
  EXPECT_TRUE(m_frame->DeleteButton()->IsEnabled());
  velmor::testing::SaveScreenshot(m_frame);
}

}  // namespace
}  // namespace velmor::wordbench::testing
