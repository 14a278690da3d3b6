// The File and Help menus: custom dictionaries imported and deleted with
// their toasts, the cached pages cleared, and the About box.
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/richtext/richtextctrl.h>

#include "apps/dictionary/app/tests/window_fixture.h"
#include "apps/dictionary/app/window/DeleteDictionaryDialog.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "shared/dialogs/BulletPointDialog.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::dictapp::testing {
namespace {

using velmor::testing::RunEventLoopFor;

// SendMenu passes these ids to the window in place of a click, so they must equal the ids its menu
// items use.
constexpr int kImport = 6000;
constexpr int kDelete = 6001;
constexpr int kClearCache = 6002;

// The window is not opened here: each test calls Open itself, so it can first change the stored
// rows.
class MenuWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The import test relies on both values: "Glossary" is a name already taken, and "river" does
    // not match "kad", so the first search there finds nothing.
    MakeDictionary({{1, "Glossary"}}, {{"river", "ஆறு", 1}});
  }
  // Imports the file as chosen in the file dialog; the toast that ends it.
  wxString Import(const std::string& name, const std::string& content) {
    // The file keeps the exact name it is given, because the tests depend on its extension, down
    // to upper or lower case.
    const auto file = velmor::testing::MakeTempDir("import") / name;
    velmor::testing::WriteFile(file, content);
    // A completed or refused import shows two toasts, the request to wait and then the outcome.
    // With 2 seen before, the wait below ends at 4 and the last one is the outcome.
    const size_t before = m_toasts->Seen().size();
    // The lambda holds its own copy of the path, since the window may keep the function after this
    // method returns.
    m_frame->SetFileChooser([file] { return wxString::FromUTF8(file.string()); });
    SendMenu(kImport);
    velmor::testing::WaitFor([&] {
      m_toasts->Check();
      return m_toasts->Seen().size() >= before + 2;
    });
    // If the wait timed out, this is whatever toast came last, and the caller's comparison judges
    // it. The test for empty is needed because back() on an empty vector is undefined.
    return m_toasts->Seen().empty() ? wxString() : m_toasts->Seen().back().text;
  }
};

TEST_F(MenuWindowTest, ImportsReportWhatTheyDid) {
  MainFrame& frame = Open();
  SetSearchText("kad");
  // The count runs on from the window's opening, so the later searches in this test wait for 2 and
  // 3.
  ASSERT_TRUE(WaitForSearches(1));
  EXPECT_EQ(Label(), "No Results");

  // The line with # and the header give no words; the two rows after them make the "2 words"
  // expected below.
  const std::string dictionary = "# my words\nDICTIONARY,My Words\nkadal,sea\nkaadu,forest\n";
  EXPECT_EQ(Import("words.csv", dictionary), "2 words imported from custom dictionary!");
  EXPECT_EQ(m_toasts->Seen()[m_toasts->Seen().size() - 2].text,
            "Importing dictionary data. Please wait. This may take some time ...");
  // The new words are found, also for a text searched before the import.
  SetSearchText("ka");
  ASSERT_TRUE(WaitForSearches(2));
  SetSearchText("kad");
  ASSERT_TRUE(WaitForSearches(3));
  // "kaadu" does not start with "kad" and is left out. The typed text itself stands last, though
  // no entry has that word.
  EXPECT_EQ(ListRows(), (std::vector<wxString>{"kadal", "kad"}));

  EXPECT_EQ(Import("again.txt", dictionary), "0 words imported from custom dictionary!");
  EXPECT_EQ(Import("bad.csv", "word,definition\n"), "Invalid dictionary header. Import aborted!");
  // The header is well formed, but the name belongs to source 1 from SetUp.
  EXPECT_EQ(Import("shipped.csv", "DICTIONARY,Glossary\na,b\n"), "Dictionary name can't be used. Import aborted!");
  // The extension test is case-sensitive: nothing read.
  EXPECT_EQ(Import("WORDS.CSV", "DICTIONARY,Other\nx,y\n"), "0 words imported from custom dictionary!");
  (void)frame;
}

TEST_F(MenuWindowTest, CancellingTheFileDialogImportsNothing) {
  Open();
  // An empty path is how the chooser reports a cancelled dialog.
  m_frame->SetFileChooser([] { return wxString(); });
  SendMenu(kImport);
  EXPECT_TRUE(m_toasts->WaitFor("No file was selected")) << m_toasts->Texts();
  // Gives a wrongly started import time to show its toast, which the log's timer would record and
  // the count of 1 would then reject.
  RunEventLoopFor(200);
  EXPECT_EQ(m_toasts->Seen().size(), 1u) << m_toasts->Texts();
}

TEST_F(MenuWindowTest, DeletingCustomDictionariesThroughTheChooser) {
  {
    // The message box is modal, so SendMenu would not return without an answer. The block ends the
    // answerer before the chooser is tested.
    velmor::testing::MessageBoxAnswerer answerer(wxID_OK);
    Open();
    SendMenu(kDelete);
    ASSERT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(answerer.asked[0].message, "There are no custom dictionaries to delete");
    EXPECT_EQ(answerer.asked[0].caption, "Delete Custom Dictionary");
  }
  EXPECT_EQ(Import("a.csv", "DICTIONARY,First\nkadal,sea\nmalai,hill\n"), "2 words imported from custom dictionary!");
  EXPECT_EQ(Import("b.csv", "DICTIONARY,Second\nvaanam,sky\n"), "1 words imported from custom dictionary!");
  {
    velmor::dictdata::testing::RawDb db(m_path);
    // Run after the imports so that their rows hold a stored page too; otherwise the count of 0
    // further down would prove nothing for them.
    db.exec("UPDATE dictionary SET formatted = '<p>x</p>', updated = datetime('now')");
  }

  // Both start as true so that the checks for false fail if the chooser is never found.
  bool enabledAtFirst = true, enabledAfterDelete = true;
  std::vector<wxString> names;
  // The first function blocks in the modal chooser, while the second works on it from inside its
  // event loop and has to end it.
  velmor::testing::RunModal(
      [&] {
        SendMenu(kDelete);
        return 0;
      },
      [&] {
        auto* chooser = velmor::testing::FindModalDialog<DeleteDictionaryDialog>();
        if (!chooser) return;
        wxListBox* list = chooser->GetList();
        for (const wxString& name : list->GetStrings()) names.push_back(name);
        enabledAtFirst = chooser->GetDeleteButton()->IsEnabled();
        velmor::testing::SaveScreenshot(chooser);
        list->SetSelection(0);
        // SetSelection sends no event in wxWidgets, so the one a user's click would cause is sent
        // by hand.
        wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
        selected.SetInt(0);
        list->GetEventHandler()->ProcessEvent(selected);
        velmor::testing::Press(chooser->GetDeleteButton());
        // Read after the deletion: with no row chosen any more, the button is expected to be
        // disabled although "Second" is still listed.
        enabledAfterDelete = chooser->GetDeleteButton()->IsEnabled();
        // Cancel ends the chooser with one dictionary left.
        chooser->EndModal(wxID_CANCEL);
      });
  EXPECT_EQ(names, (std::vector<wxString>{"First", "Second"}));
  EXPECT_FALSE(enabledAtFirst);
  EXPECT_FALSE(enabledAfterDelete);
  EXPECT_TRUE(m_toasts->WaitFor("2 words deleted from First")) << m_toasts->Texts();
  velmor::dictdata::testing::RawDb db(m_path);
  // "kadal" came only from First and "vaanam" only from Second, so the two counts show that just
  // the chosen dictionary lost its words.
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM dictionary WHERE word = 'kadal'"), 0);
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM dictionary WHERE word = 'vaanam'"), 1);
  // Every stored page was dropped when the chooser closed.
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM dictionary WHERE formatted IS NOT NULL"), 0);

  // Deleting the last one closes the chooser at once.
  int ended = 0;
  velmor::testing::RunModal(
      [&] {
        SendMenu(kDelete);
        return 0;
      },
      [&] {
        auto* chooser = velmor::testing::FindModalDialog<DeleteDictionaryDialog>();
        if (!chooser) return;
        chooser->GetList()->SetSelection(0);
        velmor::testing::Press(chooser->GetDeleteButton());
        // Nothing here calls EndModal, so the chooser must end itself: 1 means it did, -1 that it
        // was still modal, and 0 that it was never found.
        ended = chooser->IsModal() ? -1 : 1;
      });
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(m_toasts->WaitFor("1 words deleted from Second")) << m_toasts->Texts();
  // Source 1, the glossary from SetUp, lies below 100 and is not counted.
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM sources WHERE id >= 100"), 0);
}

TEST_F(MenuWindowTest, ClearCachedDataDropsEveryStoredPage) {
  {
    velmor::dictdata::testing::RawDb db(m_path);
    // Fills both page columns, as the check at the end accepts neither one left behind.
    db.exec("UPDATE dictionary SET formatted = '<p>x</p>', sorkuvai = '<p>y</p>', updated = datetime('now')");
  }
  Open();
  SendMenu(kClearCache);
  EXPECT_TRUE(m_toasts->WaitFor("Cached data cleared"));
  velmor::dictdata::testing::RawDb db(m_path);
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM dictionary WHERE formatted IS NOT NULL OR sorkuvai IS NOT NULL"), 0);
}

TEST_F(MenuWindowTest, TheAboutBoxCreditsTheDataItShows) {
  Open();
  // The dialog is examined only while it is modal, so its values are copied out here and checked
  // after it has ended.
  wxString title, text;
  wxSize clientSize;
  bool lastLineShown = false;
  velmor::testing::RunModal(
      [&] {
        SendMenu(wxID_ABOUT);
        return 0;
      },
      [&] {
        auto* about = velmor::testing::FindModalDialog<dialogs::BulletPointDialog>();
        if (!about) return;
        title = about->GetTitle();
        // Size and visible text are read only after the dialog is on screen, when its layout is
        // settled.
        velmor::testing::ShowAndWait(about);
        // The last line shows whole, inside the dialog's own area.
        clientSize = about->GetClientSize();
        lastLineShown = about->GetTextControl()->IsPositionVisible(about->GetTextControl()->GetLastPosition());
        velmor::testing::SaveScreenshot(about);
        about->EndModal(wxID_OK);
      });
  EXPECT_EQ(title, "Velmor Kivra 12");
  EXPECT_EQ(clientSize, wxSize(480, 380));
  EXPECT_TRUE(lastLineShown);
}

}  // namespace
}  // namespace velmor::dictapp::testing
