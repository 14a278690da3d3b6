/*
 * Drives the add and edit dialogs through a real frame and checks the outcome in the message
 * boxes, in the list on screen and in the store itself. A test fills the store with PrepareStore
 * before Open, picks a list with SelectType, and lets WithAddDialog bring the dialog up by the Add
 * button or by activating a row. Submit then fills the fields and presses the dialog's button. A
 * DialogScript has to exist before the press that raises a message box, and WaitForPage has to
 * follow a change before the list is read again.
 */
#include <gtest/gtest.h>
#include <wx/stattext.h>

#include "apps/wordbench/AddWordDialog.h"
#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/model/ListTypes.h"
#include "apps/wordbench/tests/frame_test_support.h"
#include "testing/gui_test_support.h"

namespace velmor::wordbench::testing {
namespace {

using velmor::testing::Press;
using namespace velmor::wordbench;

// Both helpers take UTF-8 strings, so the tests can write Tamil text as plain literals; W, U8 and
// FromUTF8 convert at the border to the store and the toolkit.
class EditDialog : public FrameTest {
 protected:
  // Fills the dialog's fields and presses its Add (or Update) button.
  static void Submit(AddWordDialog* dialog, const std::string& word, const std::string& shortcut = "",
                     const std::string& annotation = "") {
    // When an entry is edited its word is read-only and the argument is ignored, which is why the
    // edits below pass "".
    if (dialog->WordField()->IsEditable()) dialog->WordField()->SetValue(wxString::FromUTF8(word));
    // The blacklist dialog has no shortcut field and returns null here, so this check guards the
    // annotation field too. In the other modes both fields are overwritten even when the caller
    // leaves the arguments out: an edit submitted with defaults clears them.
    if (dialog->ShortcutField()) {
      dialog->ShortcutField()->SetValue(wxString::FromUTF8(shortcut));
      dialog->AnnotationField()->SetValue(wxString::FromUTF8(annotation));
    }
    Press(dialog->AddButton());
  }
  // The store joins the parts as word#annotation|shortcut. A word with neither part reads
  // "அம்மா|", and a word that is not stored reads "WordNotFound".
  std::string Details(const std::string& word) { return U8(m_frame->GetStore()->getWordDetails(W(word))); }
};

// The cases share one store and run in order, so each accepted word is there for the cases after
// it. The last one depends on that: it needs an earlier word without a shortcut.
TEST_F(EditDialog, AddShowsTheStoreRefusals) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    // Owns the shortcut அப, which a case below tries to take for another word.
    ASSERT_GT(store.addWord(W("அப்பா"), W("அப"), userdict::kKeepUser, 0, std::nullopt, 0), 0);
  });
  Open();
  // The overlong word is built as 303 letters that are then replaced by 101 times 'x'. It has no
  // shortcut and no Tamil letter either, so its expected message also pins down that the length is
  // judged before the letters.
  const struct {
    std::string word, shortcut, annotation;
    const char* message;  // null: accepted, the dialog closes
  } cases[] = {
      {"", "", "", "Word is required. Please enter a word."},
      {"   ", "", "", "Word is required. Please enter a word."},
      {"hello", "", "",
       "Failed to add the word: The word entered is invalid! If there is no shortcut, the word must only contain "
       "Tamil letters"},
      {"அம்மா", "abc", "",
       "Failed to add the word: The shortcut entered is invalid! Shorcut must only contain Tamil letters!"},
      {"அம்மா", "அப", "", "Failed to add the word: The shortcut already used! Shortcuts must be unique."},
      {std::string(101 * 3, 'a').replace(0, 303, 101, 'x'), "", "",
       "Failed to add the word: The word is too long! Try with a shorter word"},
      {":-)", "சிரி", "smile",
       "Failed to add the word: This word cannot have an annotation! A word with an annotation must not contain a "
       "colon (:) or a line break, start with #, or start or end with a space"},
      {"hello", "ஹலோ", "greeting", nullptr},
      {"அம்மா  ", "", "mother  ", nullptr},
      {"வீடு", "", "  a small house, 2 : 3\t", nullptr},  // kept as written, less the white space at its ends
      {"தம்பி", "", "", nullptr},
      {"தங்கை", "", "", nullptr},  // a second word without a shortcut is no "shortcut already used"
  };
  for (const auto& c : cases) {
    // One answer is ready for a refusal. In an accepted case it stays unused, which the script
    // does not mind; the check for an empty list of seen boxes covers that side.
    DialogScript boxes({Reply(wxID_OK)});
    int result = 0;
    WithAddDialog([&] { Press(m_frame->AddButton()); },
                  [&](AddWordDialog* dialog) {
                    EXPECT_EQ(dialog->GetTitle(), "Add Word");
                    Submit(dialog, c.word, c.shortcut, c.annotation);
                    // Read while the dialog may still be up, since WithAddDialog cancels a dialog
                    // left open as soon as this function returns. 0 stands for "still open"; a
                    // closed dialog gives its return code.
                    result = velmor::testing::FindModalDialog<AddWordDialog>() ? 0 : dialog->GetReturnCode();
                  });
    if (c.message) {
      // Fatal, because the lines below index the first box.
      ASSERT_EQ(boxes.seen.size(), 1u) << c.word;
      EXPECT_EQ(boxes.seen[0].caption, "Add Word");
      EXPECT_EQ(boxes.seen[0].message, wxString::FromUTF8(c.message));
      EXPECT_TRUE(boxes.seen[0].style & wxICON_ERROR);
      EXPECT_EQ(result, 0) << "the dialog stays open: " << c.word;
    } else {
      // The streamed text is evaluated only when the check fails, so seen[0] is not touched while
      // the list is empty.
      EXPECT_TRUE(boxes.seen.empty()) << c.word << ": " << boxes.seen[0].message;
      EXPECT_EQ(result, wxID_OK) << c.word;
      WaitForPage();
      // Cuts the trailing spaces as the dialog is expected to: "அம்மா  " becomes "அம்மா".
      // Searching bytes is fine here, as a space never occurs inside a multi-byte UTF-8 character.
      const std::string stored = c.word.substr(0, c.word.find_last_not_of(' ') + 1);
      EXPECT_EQ(ToastText(), wxString::FromUTF8("'" + stored + "' added to Personal Wordlist"));
    }
  }
  // Trailing spaces never reach the store.
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mother|");
  EXPECT_EQ(Details("hello"), "hello#greeting|ஹலோ");
  EXPECT_EQ(Details("வீடு"), "வீடு#a small house, 2 : 3|");
  // The refused annotation took the whole entry with it: the word was not stored without its note.
  EXPECT_EQ(Details(":-)"), "WordNotFound");
  // The notes of hello, அம்மா and வீடு. The words added with an empty annotation field must not
  // count.
  EXPECT_EQ(m_frame->GetStore()->getAnnotationCount(), 3);  // no empty notes
  // The prepared அப்பா and the five accepted cases.
  EXPECT_EQ(Status(), "Showing 6 items of 6");
}

TEST_F(EditDialog, TheEmojiListAddsEmoji) {
  // One plain word keeps the store from being empty when the frame opens. It must not turn up
  // among the emoji rows checked at the end.
  PrepareStore([](userdict::QuorinUserDictionary& store) { AddWords(store, TamilWords(1)); });
  Open();
  SelectType(kEmojisList);
  WithAddDialog([&] { Press(m_frame->AddButton()); },
                [&](AddWordDialog* dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Add Emoji");
                  EXPECT_EQ(dialog->WordField()->GetHint(), "Emoji");
                  Submit(dialog, "🎉", "விழா");
                });
  WaitForPage();
  EXPECT_EQ(m_frame->GetStore()->getEmojiCount(), 1);
  // The cells are word, annotation and shortcut, so the shortcut stands last although Submit takes
  // it second.
  EXPECT_EQ(Rows(), (std::vector<std::array<wxString, 3>>{{wxString::FromUTF8("🎉"), "", wxString::FromUTF8("விழா")}}));
}

// The first half edits from the Annotations list, the second from the Words list, on the same
// entry. What the first half stored is what the refused edit must leave alone.
TEST_F(EditDialog, EditFromTheAnnotationsListKeepsTheShortcut) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    ASSERT_GT(store.addWord(W("அம்மா"), W("அம"), userdict::kKeepUser, 0, W("mother"), 0), 0);
    ASSERT_GT(store.addWord(W("அப்பா"), W("அப"), userdict::kKeepUser, 0, std::nullopt, 0), 0);
  });
  Open();
  SelectType(kAnnotationsList);
  // அப்பா has no note and must be missing here, which also makes row 0 the word to edit.
  ASSERT_EQ(Words(), std::vector<wxString>{wxString::FromUTF8("அம்மா")});
  WithAddDialog([&] { Activate(0); },
                [&](AddWordDialog* dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Edit Annotation");
                  EXPECT_EQ(dialog->AddButton()->GetLabel(), "Update");
                  EXPECT_FALSE(dialog->WordField()->IsEditable());
                  EXPECT_EQ(dialog->ShortcutField()->GetValue(), wxString::FromUTF8("அம"));
                  EXPECT_EQ(dialog->AnnotationField()->GetValue(), "mother");
                  velmor::testing::SaveScreenshot(dialog, "EditDialog.EditOfAnAnnotation");
                  // Clear empties shortcut and note, never the word being edited.
                  Press(dialog->ClearButton());
                  EXPECT_EQ(dialog->WordField()->GetValue(), wxString::FromUTF8("அம்மா"));
                  EXPECT_EQ(dialog->ShortcutField()->GetValue(), "");
                  EXPECT_EQ(dialog->AnnotationField()->GetValue(), "");
                  // Both fields were just emptied, so the shortcut has to be given again to be
                  // kept.
                  Submit(dialog, "", "அம", "mum");
                  EXPECT_EQ(velmor::testing::FindModalDialog<AddWordDialog>(), nullptr);
                });
  WaitForPage();
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mum|அம");
  EXPECT_EQ(Rows()[0][1], "mum");

  // Taking another word's shortcut is refused with the message, and changes nothing.
  SelectType(kWordsList);
  // Declared only now, so that a message box during the accepted edit above could not be answered
  // by this script.
  DialogScript boxes({Reply(wxID_OK)});
  WithAddDialog([&] { Activate(1); },  // அம்மா, after அப்பா
                [&](AddWordDialog* dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Edit Word");
                  // அப belongs to அப்பா.
                  Submit(dialog, "", "அப", "mum");
                });
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].message, "Failed to add the word: The shortcut already used! Shortcuts must be unique.");
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mum|அம");
}

// An edit obeys the add's rules, with its messages: a shortcut that is no
// Tamil word, and an emoji (or any text but a Tamil word) left without a
// shortcut, are refused, the dialog stays open and nothing changes, so that
// the word-list export never holds a row its import drops.
TEST_F(EditDialog, EditShowsTheAddRefusals) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    ASSERT_GT(store.addWord(W("அ"), std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0);
    // A lone quotation mark counts as an emoji here: the last argument 1 puts the entry on the
    // Emojis list, and such an entry needs its shortcut.
    ASSERT_GT(store.addWord(W("\""), W("நன்றி"), userdict::kKeepUser, 0, std::nullopt, 1), 0);
  });
  Open();
  // The first shortcut consists of Tamil characters but starts with a dependent vowel sign, so it
  // is no word. The second case empties the shortcut that the quotation mark cannot do without.
  const struct {
    int list;
    std::string word, shortcut, message, details;
  } cases[] = {
      {kWordsList, "அ", "ிஅ",
       "Failed to add the word: The shortcut entered is invalid! Shorcut must only contain Tamil letters!", "அ|"},
      {kEmojisList, "\"", "",
       "Failed to add the word: The word entered is invalid! If there is no shortcut, the word must only contain "
       "Tamil letters",
       "\"|நன்றி"},
  };
  for (const auto& c : cases) {
    SelectType(c.list);
    DialogScript boxes({Reply(wxID_OK)});
    bool stayedOpen = false;
    // Each of the two lists holds a single entry, so row 0 is the one named in the case.
    WithAddDialog([&] { Activate(0); },
                  [&](AddWordDialog* dialog) {
                    EXPECT_EQ(dialog->WordField()->GetValue(), wxString::FromUTF8(c.word));
                    Submit(dialog, "", c.shortcut);
                    stayedOpen = velmor::testing::FindModalDialog<AddWordDialog>() != nullptr;
                    velmor::testing::SaveScreenshot(dialog, "EditDialog.EditRefused-" + std::to_string(c.list));
                  });
    ASSERT_EQ(boxes.seen.size(), 1u) << c.word;
    EXPECT_EQ(boxes.seen[0].caption, "Add Word");
    EXPECT_EQ(boxes.seen[0].message, wxString::FromUTF8(c.message));
    EXPECT_TRUE(stayedOpen) << c.word;
    EXPECT_EQ(Details(c.word), c.details);
  }
}

// '#' and '|' are text like any other: each field is shown in its own cell,
// an unchanged Update stores what was there, and Delete removes the row.
TEST_F(EditDialog, FieldsHoldingSeparatorsRoundTrip) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    // In the joined form of getWordDetails these entries would be ambiguous: "x|y" with the note
    // "a#b" reads "x|y#a#b|எ", which cannot be split back reliably. Hence the test compares cells,
    // fields and findWordDetails, which returns the parts separately.
    ASSERT_GT(store.addWord(W("C#"), W("சி"), userdict::kKeepUser, 0, std::nullopt, 0), 0);
    ASSERT_GT(store.addWord(W("x|y"), W("எ"), userdict::kKeepUser, 0, W("a#b"), 0), 0);
    ASSERT_GT(store.addWord(W("அம்மா"), W("அம"), userdict::kKeepUser, 0, W("mother|mom"), 0), 0);
  });
  Open();
  const std::vector<std::array<wxString, 3>> rows = {
      {"C#", "", wxString::FromUTF8("சி")},
      {"x|y", "a#b", wxString::FromUTF8("எ")},
      {wxString::FromUTF8("அம்மா"), "mother|mom", wxString::FromUTF8("அம")},
  };
  EXPECT_EQ(Rows(), rows);
  velmor::testing::SaveScreenshot(m_frame, "EditDialog.FieldsHoldingSeparators");
  for (long row = 0; row < 3; ++row) {
    WithAddDialog([&] { Activate(row); },
                  [&](AddWordDialog* dialog) {
                    EXPECT_EQ(dialog->WordField()->GetValue(), rows[row][0]);
                    EXPECT_EQ(dialog->AnnotationField()->GetValue(), rows[row][1]);
                    EXPECT_EQ(dialog->ShortcutField()->GetValue(), rows[row][2]);
                    Press(dialog->AddButton());  // Update, nothing changed
                  });
    // The update refreshes the list; the next row must be activated on the new page, not on the
    // one being replaced.
    WaitForPage();
  }
  EXPECT_EQ(Rows(), rows);
  const auto amma = m_frame->GetStore()->findWordDetails(W("அம்மா"));
  ASSERT_TRUE(amma);
  EXPECT_EQ(amma->shortcut, W("அம"));
  EXPECT_EQ(amma->annotation, W("mother|mom"));

  m_frame->List()->Select(0);
  // Lets the frame take in the selection before Delete is pressed.
  velmor::testing::RunEventLoopFor(50);
  Press(m_frame->DeleteButton());
  WaitForPage();
  EXPECT_FALSE(m_frame->GetStore()->findWordDetails(W("C#")));
  EXPECT_EQ(Rows(), (std::vector<std::array<wxString, 3>>{rows[1], rows[2]}));
}

TEST_F(EditDialog, BlacklistEntriesCannotBeEditedAndAFullBlacklistIsSaid) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    AddWords(store, {W("அம்மா")});  // not an empty store: no seeding
    // One transaction around the 999 inserts, so that SQLite does not commit each of them on its
    // own.
    ASSERT_TRUE(store.executeStatement(u"BEGIN IMMEDIATE;"));
    for (const std::wstring& word : TamilWords(999)) ASSERT_EQ(store.addToBlacklist(word), userdict::kBlacklistStored);
    ASSERT_TRUE(store.executeStatement(u"COMMIT;"));
  });
  Open();
  SelectType(kBlacklistList);
  EXPECT_EQ(Status(), "Showing 999 items of 999");
  // The blacklist is not split into pages, however long it is.
  EXPECT_EQ(PageText(), "Page 1 of 1");
  // Column 1 holds the annotation, which blacklist entries do not have.
  EXPECT_EQ(m_frame->List()->GetColumnWidth(1), 0);
  WithAddDialog([&] { Activate(0); },
                [&](AddWordDialog* dialog) {
                  EXPECT_EQ(dialog->GetTitle(), "Edit to Blacklist");
                  EXPECT_TRUE(dialog->BlacklistMode());
                  EXPECT_EQ(dialog->ShortcutField(), nullptr);
                  EXPECT_FALSE(dialog->AddButton()->IsEnabled());
                  EXPECT_FALSE(dialog->ClearButton()->IsEnabled());
                  bool explained = false;
                  // The explanation has no accessor, so it is looked for by its text among the
                  // dialog's direct children.
                  for (wxWindow* child : dialog->GetChildren())
                    if (auto* text = dynamic_cast<wxStaticText*>(child))
                      explained |= text->GetLabel() == "Can't edit blacklist words. Delete and Add new";
                  EXPECT_TRUE(explained);
                  velmor::testing::SaveScreenshot(dialog, "EditDialog.EditOfABlacklistEntry");
                });

  auto addToBlacklist = [&](const std::string& word) {
    WithAddDialog([&] { Press(m_frame->AddButton()); },
                  [&](AddWordDialog* dialog) {
                    EXPECT_EQ(dialog->GetTitle(), "Add to Blacklist");
                    Submit(dialog, word);
                  });
  };
  // 999 entries are stored, so this one still fits; the next, number 1001, is refused.
  addToBlacklist("சனியன்");  // the thousandth
  WaitForPage();
  EXPECT_EQ(Status(), "Showing 1000 items of 1000");
  DialogScript boxes({Reply(wxID_OK)});
  addToBlacklist("முட்டாள்");
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].message,
            "Failed to add the word: The blacklist is full! Delete some blacklist words and try again.");
}

TEST_F(EditDialog, DeletePerListType) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    // Learns three words together with their sequences, which gives the bigram check below
    // something to lose.
    ASSERT_EQ(store.extractWordsAndNGramsFromText(W("நான் உன்னை பார்த்தேன்")), 3);
    ASSERT_GT(store.addWord(W("அம்மா"), std::nullopt, userdict::kKeepUser, 0, W("mother"), 0), 0);
    ASSERT_GT(store.addWord(W("😀"), W("சிரி"), userdict::kKeepUser, 0, std::nullopt, 1), 0);
    ASSERT_EQ(store.addToBlacklist(W("சனியன்")), userdict::kBlacklistStored);
  });
  Open();
  // The three learned words and அம்மா. The emoji and the blacklist entry belong to other lists.
  ASSERT_EQ(Rows().size(), 4u);
  auto selectAll = [&] {
    for (long i = 0; i < m_frame->List()->GetItemCount(); ++i) m_frame->List()->Select(i);
    velmor::testing::RunEventLoopFor(50);
  };
  // Three words of the four: with their pairs and triples.
  for (long i = 0; i < 4; ++i)
    if (Rows()[i][0] != wxString::FromUTF8("அம்மா")) m_frame->List()->Select(i);
  velmor::testing::RunEventLoopFor(50);
  EXPECT_TRUE(m_frame->DeleteButton()->IsEnabled());
  Press(m_frame->DeleteButton());
  // Checked before the new page arrives: the button goes off at once, so a second press cannot act
  // on rows already deleted.
  EXPECT_FALSE(m_frame->DeleteButton()->IsEnabled());
  WaitForPage();
  EXPECT_EQ(Words(), std::vector<wxString>{wxString::FromUTF8("அம்மா")});
  EXPECT_TRUE(m_frame->GetStore()->getBigramPredictions(W("நான்")).empty());

  SelectType(kAnnotationsList);
  selectAll();
  Press(m_frame->DeleteButton());
  WaitForPage();
  EXPECT_TRUE(Rows().empty());
  // Deleting from the Annotations list takes the note away and leaves the word.
  EXPECT_EQ(Details("அம்மா"), "அம்மா|");

  SelectType(kEmojisList);
  selectAll();
  Press(m_frame->DeleteButton());
  WaitForPage();
  EXPECT_EQ(m_frame->GetStore()->getEmojiCount(), 0);

  SelectType(kBlacklistList);
  selectAll();
  Press(m_frame->DeleteButton());
  WaitForPage();
  EXPECT_TRUE(m_frame->GetStore()->getBlacklistedWords().empty());
}

}  // namespace
}  // namespace velmor::wordbench::testing
