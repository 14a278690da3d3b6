/*
 * Drives the text importer dialog from the frame's menu and checks both what the user sees and
 * what the store holds afterwards. WithImporter opens the dialog modally and runs the test's steps
 * inside it, while DialogScript answers the message boxes and records them. The recorded boxes are
 * compared after the dialog has closed, and the store is then read through the frame. The steps
 * build on one another, so the order of the presses fixes the order of the expected boxes.
 */
#include <gtest/gtest.h>

#include "apps/wordbench/TextImporterDialog.h"
#include "apps/wordbench/tests/frame_test_support.h"
#include "testing/gui_test_support.h"

namespace velmor::wordbench::testing {
namespace {

using velmor::testing::Press;

class TextImporter : public FrameTest {
 protected:
  // Opens the importer from the Tools menu and runs `act` while it is up.
  void WithImporter(const std::function<void(TextImporterDialog*)>& act) {
    // The menu command does not return while the dialog is up, so the steps go in as a second
    // callable that runs in the meantime.
    velmor::testing::RunModal(
        [&] {
          Menu(KivraPDictFrame::kTextImporter);
          return 0;
        },
        [&] {
          auto* dialog = velmor::testing::FindModalDialog<TextImporterDialog>();
          ASSERT_NE(dialog, nullptr);
          act(dialog);
          // Ends the modal loop; until then the menu call above cannot return.
          dialog->EndModal(wxID_CANCEL);
        });
  }
  static void ShowPage(TextImporterDialog* dialog, int page) {
    dialog->Notebook()->SetSelection(page);  // sends the page-changed event
    // Lets pending events run before the caller reads the labels and fields of the new page.
    velmor::testing::RunEventLoopFor(50);
  }
};

TEST_F(TextImporter, ThreePages) {
  // This one word, stored before the frame opens, is what the status line still counts at the end.
  PrepareStore([](userdict::QuorinUserDictionary& store) { AddWords(store, {W("வீடு")}); });
  Open();
  // One reply for each box expected: two on page 0, one on page 1 and one on page 2. Clear and the
  // page changes are to raise none.
  DialogScript boxes({Reply(wxID_OK), Reply(wxID_OK), Reply(wxID_OK), Reply(wxID_OK)});
  WithImporter([&](TextImporterDialog* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "Text Importer");
    EXPECT_EQ(dialog->GetSize(), wxSize(450, 350));
    ASSERT_EQ(dialog->Notebook()->GetPageCount(), 3u);
    EXPECT_EQ(dialog->Notebook()->GetPageText(0), "Extract Words");
    EXPECT_EQ(dialog->Notebook()->GetPageText(1), "Add Annotations");
    EXPECT_EQ(dialog->Notebook()->GetPageText(2), "Add Blacklist");
    EXPECT_EQ(dialog->ActionButton()->GetLabel(), "Extract");
    EXPECT_EQ(dialog->Field(0)->Label()->GetLabel(), wxString::FromUTF8("உங்கள் பனுவலை இங்கே தட்டெழுதவும் அல்லது ஒட்டவும்"));
    EXPECT_TRUE(dialog->Field(0)->Label()->IsShown());
    velmor::testing::SaveScreenshot(dialog, "TextImporter.EmptyFirstPage");

    // Page 0: an empty text, then one word said three times.
    Press(dialog->ActionButton());
    // The comma and the exclamation mark are not part of the word, so all three are the same word
    // and the message is the singular one.
    dialog->Field(0)->SetValue(wxString::FromUTF8("அம்மா அம்மா, அம்மா!"));
    EXPECT_FALSE(dialog->Field(0)->Label()->IsShown());  // typing hides the placeholder
    Press(dialog->ActionButton());

    ShowPage(dialog, 1);
    EXPECT_EQ(dialog->ActionButton()->GetLabel(), "Add");
    // The # line is skipped, which leaves two notes. Neither word is in the store yet, so the
    // import has to add the words too.
    dialog->Field(1)->SetValue(wxString::FromUTF8("தம்பி : brother\n# not a note\nதங்கை : sister"));
    Press(dialog->ActionButton());

    ShowPage(dialog, 2);
    dialog->Field(2)->SetValue(wxString::FromUTF8("சனியன்"));
    Press(dialog->ActionButton());
    velmor::testing::SaveScreenshot(dialog, "TextImporter.BlacklistPage");

    // Clear empties only the page shown and brings its placeholder back.
    Press(dialog->ClearButton());
    EXPECT_EQ(dialog->Field(2)->GetValue(), "");
    EXPECT_TRUE(dialog->Field(2)->Label()->IsShown());
    // The text of page 1 outlives both its own import and the Clear on page 2.
    EXPECT_FALSE(dialog->Field(1)->GetValue().empty());
    ShowPage(dialog, 0);
    EXPECT_EQ(dialog->ActionButton()->GetLabel(), "Extract");
  });
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"Import Words", "NO supported words found. None were imported!"},
      {"Import Words", "Only one word was imported!"},
      {"Import Annotations", "2 annotations were imported!"},
      {"Add Blacklist", "One blacklist word was added!"},
  };
  // Fatal on purpose: the loop indexes the recorded boxes by the size of the expected table.
  ASSERT_EQ(boxes.seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(boxes.seen[i].caption, expected[i].first);
    EXPECT_EQ(boxes.seen[i].message, expected[i].second);
    // The style is a set of bits, so only the icon's bit is tested, whatever buttons the box has.
    EXPECT_TRUE(boxes.seen[i].style & wxICON_INFORMATION);
  }
  userdict::QuorinUserDictionary& store = *m_frame->GetStore();
  EXPECT_EQ(U8(store.getWordDetails(W("தங்கை"))), "தங்கை#sister|");
  EXPECT_NE(store.getWordDetails(W("அம்மா")), L"WordNotFound");
  EXPECT_EQ(store.getBlacklistedWords(), std::vector<std::wstring>{W("சனியன்")});
  // The list shows the changes at its next refresh.
  EXPECT_EQ(Status(), "Showing 1 items of 1");
}

}  // namespace
}  // namespace velmor::wordbench::testing
