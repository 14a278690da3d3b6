// The user's own categories in the palette window: adding one through the
// dialog, the clean-up of what was entered, editing and deleting by
// activating a row, and what the configuration file holds afterwards.
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "apps/palette/model/CategoryStore.h"
#include "apps/palette/tests/palette_test_support.h"
#include "apps/palette/window/AddCustomCharactersDialog.h"
#include "testing/test_support.h"

namespace velmor::palette {

namespace {

using namespace velmor::palette::testing;
using velmor::testing::MessageBoxAnswerer;
using velmor::testing::RunEventLoopFor;

// What the dialog showed when it opened, and what the test typed into it.
struct DialogRun {
  // What the dialog's fields held before the test typed anything; these stay empty when no dialog
  // came up.
  wxString windowTitle, initialTitle, initialCharacters;
  // Tells a dialog that opened with empty fields from one that never opened.
  bool shown = false;
};

// The first function given to RunModal triggers the dialog, the second acts on it while it is
// modal. The fields are filled directly and the dialog ended with the given answer, so no key
// press or button click takes part.
DialogRun RunDialog(const std::function<void()>& open, const wxString& title, const wxString& characters,
                    int answer = wxID_OK) {
  DialogRun run;
  velmor::testing::RunModal(
      [&] {
        open();
        return 0;
      },
      [&] {
        auto* dialog = velmor::testing::FindModalDialog<AddCustomCharactersDialog>();
        // Leaves shown false, so the caller's check fails on that rather than on a null pointer.
        if (!dialog) return;
        run.shown = true;
        run.windowTitle = dialog->GetTitle();
        // Both fields are read before SetValue below; afterwards they would hold the test's own
        // text.
        run.initialTitle = dialog->m_titleText->GetValue();
        run.initialCharacters = dialog->m_charactersText->GetValue();
        dialog->m_titleText->SetValue(title);
        dialog->m_charactersText->SetValue(characters);
        dialog->EndModal(answer);
      });
  return run;
}

// Sends the menu command straight to the frame, so no menu has to be opened. The frame then shows
// the dialog, which RunDialog fills in and answers.
DialogRun Add(MainFrame* frame, const wxString& title, const wxString& characters, int answer = wxID_OK) {
  return RunDialog(
      [frame] {
        wxCommandEvent menu(wxEVT_MENU, MainFrame::ID_AddCustomCharacters);
        frame->GetEventHandler()->ProcessEvent(menu);
      },
      title, characters, answer);
}

// Imitates the activation of a row without mouse or keyboard. ProcessEvent runs the handlers
// before it returns, so a modal dialog opened by one is over by then. The row is not checked: -1
// and rows past the end go through as they are.
void Activate(MainFrame* frame, long row) {
  wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, frame->categoryList()->GetId());
  activated.SetEventObject(frame->categoryList());
  activated.SetIndex(row);
  frame->categoryList()->GetEventHandler()->ProcessEvent(activated);
}

DialogRun Edit(MainFrame* frame, long row, const wxString& title, const wxString& characters, int answer = wxID_OK) {
  return RunDialog([frame, row] { Activate(frame, row); }, title, characters, answer);
}

// A value of the palette's configuration file, or "(missing)".
wxString Stored(const wxString& key) {
  // Opens the file afresh on each call, so the result is what is on disk and not what the window
  // holds in memory.
  wxFileConfig config("Glyphview", wxEmptyString, CategoryStore::DefaultFile(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  // Without this, wxFileConfig would replace variable references such as $HOME in a value while
  // reading it.
  config.SetExpandEnvVars(false);
  wxString value;
  // Read returns false for an absent key, which keeps a missing entry apart from one stored with
  // an empty value.
  return config.Read(key, &value) ? value : wxString("(missing)");
}

// Writes the categories directly through CategoryStore, past the dialog's sorting and removal of
// duplicates. Call it before ShowPalette, which reads the file as the window starts. The function
// returns void because ASSERT_TRUE needs that.
void Store(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& categories) {
  std::vector<UnicodeCategory> stored;
  for (const auto& [title, characters] : categories)
    stored.push_back({UnicodeString(wxString(title)), UnicodeString(wxString(characters)), true});
  wxString error;
  ASSERT_TRUE(CategoryStore().Save(stored, &error)) << error;
}

// The index counts all categories, with the five built-in ones first, so the first custom category
// is 5. An index past the end throws instead of reading beyond the vector.
wxString CharactersOf(MainFrame* frame, std::size_t index) {
  return frame->categories().at(index).characters.ToWxString();
}

// Each test opens the window itself, because some must write the configuration file before the
// start. The window is closed here even when an ASSERT ends the test early.
class CustomCategories : public ::testing::Test {
 protected:
  void TearDown() override {
    if (m_frame) ClosePalette(m_frame);
  }
  // Null until a test calls ShowPalette. A test that closes the window to start again must assign
  // the new one, or TearDown would close the old one twice.
  MainFrame* m_frame = nullptr;
};

TEST_F(CustomCategories, AddingKeepsEachCharacterOnceInOrder) {
  m_frame = ShowPalette();
  // Typed into the dialog with the keyboard, confirmed with its OK button.
  bool shown = false;
  velmor::testing::RunModal(
      [&] {
        wxCommandEvent menu(wxEVT_MENU, MainFrame::ID_AddCustomCharacters);
        m_frame->GetEventHandler()->ProcessEvent(menu);
        return 0;
      },
      [&] {
        auto* dialog = velmor::testing::FindModalDialog<AddCustomCharactersDialog>();
        // A failed ASSERT in here leaves only this lambda; shown then stays false and the check
        // after RunModal ends the test.
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->GetTitle(), "Custom Characters");
        EXPECT_EQ(dialog->m_titleText->GetValue(), "");
        EXPECT_EQ(dialog->m_charactersText->GetValue(), "");
        EXPECT_EQ(dialog->GetSize(), wxSize(450, 350));
        velmor::testing::TypeText(dialog->m_titleText, "Letters");
        velmor::testing::TypeText(dialog->m_charactersText, "cab a");
        velmor::testing::Press(dialog->FindWindow(wxID_OK));
      });
  ASSERT_TRUE(shown);
  // Five built-in categories and the new one, which is therefore at index 5.
  ASSERT_EQ(m_frame->categories().size(), 6u);
  EXPECT_EQ(m_frame->categories()[5].title.ToWxString(), "Letters");
  // From "cab a" the blank is dropped, the second a is removed and the rest is sorted.
  EXPECT_EQ(CharactersOf(m_frame, 5), "abc");
  EXPECT_TRUE(m_frame->categories()[5].isCustom);
  EXPECT_EQ(ListTitles(m_frame).back(), "Letters");
  // Adding a category leaves no row selected, not even the new one.
  EXPECT_EQ(SelectedCategory(m_frame), -1);
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 0), wxString(L"\u0BBE"));  // the grid shows what it showed
  EXPECT_EQ(Stored("CustomCategoryCount"), "1");
  // The keys count the custom categories alone from 0, so list index 5 is stored as
  // CustomCategory0.
  EXPECT_EQ(Stored("CustomCategory0Title"), "Letters");
  EXPECT_EQ(Stored("CustomCategory0Chars"), "abc");

  // A title may be empty.
  EXPECT_TRUE(Add(m_frame, "", "k").shown);
  EXPECT_EQ(ListTitles(m_frame).back(), "");
  EXPECT_EQ(Stored("CustomCategoryCount"), "2");
}

TEST_F(CustomCategories, NothingButBlanksIsRefused) {
  m_frame = ShowPalette();
  for (const char* entered : {"   ", ""}) {
    // Has to exist before Add, since the message box comes up while the dialog's answer is
    // handled. A new one for each pass keeps the count of boxes at one.
    MessageBoxAnswerer boxes(wxID_OK);
    EXPECT_TRUE(Add(m_frame, "Blank", entered).shown);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].message, "No valid characters were entered. The category was not added.");
    EXPECT_EQ(boxes.asked[0].caption, "Warning");
    // The style is a set of flags, so only the icon's bit is tested.
    EXPECT_TRUE(boxes.asked[0].style & wxICON_WARNING);
    EXPECT_EQ(m_frame->categories().size(), 5u);
  }
  // A refused category does not cause a save, so the file has not even been created.
  EXPECT_FALSE(std::filesystem::exists(CategoryStore::DefaultFile()));

  // Cancel changes nothing either.
  EXPECT_TRUE(Add(m_frame, "Cancelled", "abc", wxID_CANCEL).shown);
  EXPECT_EQ(m_frame->categories().size(), 5u);
  EXPECT_FALSE(std::filesystem::exists(CategoryStore::DefaultFile()));
}

TEST_F(CustomCategories, ALineFeedSurvivesSavingAndTheNextStart) {
  m_frame = ShowPalette();
  // A line feed counts as a character, unlike the blank. Its code point U+000A is lower than that
  // of x, so sorting puts it first.
  Add(m_frame, "Lines", "x\ny");
  EXPECT_EQ(CharactersOf(m_frame, 5), "\nxy");
  // Closing and opening again makes the next checks use what was read back from the file.
  ClosePalette(m_frame);

  m_frame = ShowPalette();
  ASSERT_EQ(m_frame->categories().size(), 6u);
  EXPECT_EQ(CharactersOf(m_frame, 5), "\nxy");
  SelectCategory(m_frame, 5);
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 0), "\n");
  SelectCell(m_frame, 0, 0);
  EXPECT_EQ(StatusText(m_frame), "U+000A : LINE FEED (LF)");
}

TEST_F(CustomCategories, AVariationSelectorJoinsTheCharacterSortedBeforeIt) {
  m_frame = ShowPalette();
  Add(m_frame, "Weather", wxString(L"\u2600\uFE0E\u2615"));
  // The selector was typed after U+2600, but sorting by code point moves U+FE0E to the end, behind
  // U+2615.
  EXPECT_EQ(CharactersOf(m_frame, 5), wxString(L"\u2600\u2615\uFE0E"));
  SelectCategory(m_frame, 5);
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 0), wxString(L"\u2600"));
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 1), wxString(L"\u2615\uFE0E"));
  // Three code points fill two cells, because the selector shares the cell of the character before
  // it.
  EXPECT_EQ(FilledCells(m_frame->grid()), 2);
}

TEST_F(CustomCategories, BuiltInRowsOpenNoDialog) {
  m_frame = ShowPalette();
  // Rows 0 to 4 are built in, 5 is one past the end as no custom category is stored, and -1 stands
  // for no row.
  for (long row : {0, 1, 2, 3, 4, 5, -1}) {
    bool opened = false;
    velmor::testing::RunModal(
        [&] {
          Activate(m_frame, row);
          return 0;
        },
        [&] {
          // Looks for a dialog of whatever class, and cancels it so that a failure does not leave
          // the test waiting in a modal loop.
          if (auto* dialog = velmor::testing::FindModalDialog<wxDialog>()) {
            opened = true;
            dialog->EndModal(wxID_CANCEL);
          }
        });
    RunEventLoopFor(20);
    EXPECT_FALSE(opened) << row;
  }
}

TEST_F(CustomCategories, EditingSortsTheCharactersAndKeepsThePlace) {
  // Stored by hand: unsorted, with a duplicate.
  Store({{L"A", L"ab"}, {L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", L"\u0B99\u0B95\u0B95"}, {L"C", L"ef"}});
  m_frame = ShowPalette();
  // The stored categories take rows 5, 6 and 7; this is the middle one, so a change of place in
  // either direction would show.
  SelectCategory(m_frame, 6);
  // The duplicate has a cell of its own: loading a file does not clean up its characters, only
  // confirming the dialog does.
  EXPECT_EQ(FilledCells(m_frame->grid()), 3);  // shown as stored
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 0), wxString(L"\u0B99"));

  const wxString tamil(L"\u0B95\u0B99\u0B9A \u0B9E\u0B9F");
  DialogRun run = RunDialog([this] { Activate(m_frame, 6); }, L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", tamil);
  ASSERT_TRUE(run.shown);
  EXPECT_EQ(run.windowTitle, "Edit Custom Category");
  EXPECT_EQ(run.initialTitle, wxString(L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD"));
  EXPECT_EQ(run.initialCharacters, wxString(L"\u0B99\u0B95\u0B95"));
  // The blank between the third and fourth character is gone; the other five were already in
  // order.
  EXPECT_EQ(CharactersOf(m_frame, 6), wxString(L"\u0B95\u0B99\u0B9A\u0B9E\u0B9F"));
  EXPECT_EQ(SelectedCategory(m_frame), 6);
  // The grid is filled again at once with the edited text, without selecting the row anew.
  EXPECT_EQ(FilledCells(m_frame->grid()), 5);
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 4), wxString(L"\u0B9F"));

  // Unchanged text and OK: sorted and de-duplicated all the same.
  Store({{L"A", L"cbaa"}});
  // The open window still holds the earlier three categories; only a new start reads the file just
  // written.
  ClosePalette(m_frame);
  m_frame = ShowPalette();
  Edit(m_frame, 5, "A", "cbaa");
  EXPECT_EQ(CharactersOf(m_frame, 5), "abc");
  EXPECT_EQ(Stored("CustomCategory0Chars"), "abc");
}

TEST_F(CustomCategories, ScreenshotOfTheDialogWithTamilCharacters) {
  Store({{L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", L"\u0B85\u0B86\u0B87\u0B88\u0B95\u0BCD\u0BB7\U00011FC0"}});
  m_frame = ShowPalette();
  velmor::testing::RunModal(
      [&] {
        Activate(m_frame, 5);
        return 0;
      },
      [&] {
        auto* dialog = velmor::testing::FindModalDialog<AddCustomCharactersDialog>();
        ASSERT_NE(dialog, nullptr);
        // Gives the dialog time to be laid out and painted before its picture is taken.
        velmor::testing::RunEventLoopFor(300);
        velmor::testing::SaveScreenshot(dialog);
        dialog->EndModal(wxID_CANCEL);
      });
}

TEST_F(CustomCategories, EmptyingACategoryDeletesItAndRenumbersTheRest) {
  // A, B and C take rows 5, 6 and 7.
  Store({{L"A", L"ab"}, {L"B", L"cd"}, {L"C", L"ef"}});
  m_frame = ShowPalette();
  {
    MessageBoxAnswerer boxes(wxID_OK);
    // A single blank is cleaned away to nothing, which deletes an existing category where it would
    // refuse a new one.
    Edit(m_frame, 6, "B", " ");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].message, "All characters were removed. The category has been deleted.");
    EXPECT_EQ(boxes.asked[0].caption, "Category Deleted");
    EXPECT_TRUE(boxes.asked[0].style & wxICON_INFORMATION);
  }
  // Five built-in and two custom categories are left, so C has moved from index 7 to 6.
  ASSERT_EQ(m_frame->categories().size(), 7u);
  EXPECT_EQ(m_frame->categories()[6].title.ToWxString(), "C");
  EXPECT_EQ(SelectedCategory(m_frame), 6);  // the category that moved up into the row
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 0), "e");
  EXPECT_EQ(Stored("CustomCategoryCount"), "2");
  EXPECT_EQ(Stored("CustomCategory0Title"), "A");
  EXPECT_EQ(Stored("CustomCategory1Title"), "C");
  EXPECT_EQ(Stored("CustomCategory1Chars"), "ef");
  EXPECT_EQ(Stored("CustomCategory2Title"), "C");  // left from before, ignored

  // Deleting the last row leaves no row selected and the grid as it was.
  {
    MessageBoxAnswerer boxes(wxID_OK);
    // C is now the last row, so no category moves up into its place this time.
    Edit(m_frame, 6, "C", "");
  }
  EXPECT_EQ(m_frame->categories().size(), 6u);
  EXPECT_EQ(SelectedCategory(m_frame), -1);
  // This is still the first character of C, although that category is gone.
  EXPECT_EQ(m_frame->grid()->GetCellValue(0, 0), "e");
  EXPECT_EQ(Stored("CustomCategoryCount"), "1");
}

TEST_F(CustomCategories, AFailedSaveIsToldToTheUser) {
  // The test environment has to set this variable, since a path cannot be made from a null
  // pointer.
  const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::create_directories(config);
  // A plain file of this name keeps the folder from being created, so the save that Add causes
  // must fail.
  velmor::testing::WriteFile(config / "velmor", "a file where the folder should be");
  m_frame = ShowPalette();
  MessageBoxAnswerer boxes(wxID_OK);
  Add(m_frame, "Mine", "xyz");
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].caption, "Custom Categories Not Saved");
  EXPECT_NE(boxes.asked[0].message.find("could not be saved"), wxString::npos);
  EXPECT_TRUE(boxes.asked[0].style & wxICON_ERROR);
  // The category stays for this run.
  EXPECT_EQ(ListTitles(m_frame).back(), "Mine");
  // Frees the name again, so that later saves under the same configuration folder can create
  // theirs.
  std::filesystem::remove(config / "velmor");
}

}  // namespace

}  // namespace velmor::palette
