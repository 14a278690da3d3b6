/*
 * Drives BulletPointDialog through its buttons and checks the identifiers it returns, its
 * confirmation step, its text layout and its fixed size. The modal tests give RunModal two
 * callbacks, one that shows the dialog and one that acts on it while it is open, and check the
 * returned result. MessageBoxAnswerer supplies a preset answer to the confirmation question and
 * records what was asked. The layout test reads the rich text back through ParagraphsOf.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>

#include "shared/dialogs/BulletPointDialog.h"
#include "testing/gui_test_support.h"

namespace velmor::dialogs {

namespace {

using velmor::testing::ButtonsOf;
using velmor::testing::MessageBoxAnswerer;
using velmor::testing::Press;
using velmor::testing::RunModal;

wxArrayString Bullets(std::initializer_list<const char*> texts) {
  wxArrayString bullets;
  for (const char* t : texts) bullets.Add(t);
  return bullets;
}

TEST(BulletPointDialog, ButtonsAndDefaultsByStyle) {
  struct Case {
    long style;
    std::vector<std::pair<int, const char*>> buttons;
    int defaultId;  // wxID_NONE: no default button
  };
  // The rows show how flags combine: wxNO alone still brings both Yes and No, and wxCANCEL adds a
  // button only together with wxOK. A default button appears for a lone OK or when a default flag
  // asks for one.
  const Case cases[] = {
      {wxYES_NO | wxNO_DEFAULT, {{wxID_YES, "Yes"}, {wxID_NO, "No"}}, wxID_NO},
      {wxYES_NO, {{wxID_YES, "Yes"}, {wxID_NO, "No"}}, wxID_NONE},
      {wxNO, {{wxID_YES, "Yes"}, {wxID_NO, "No"}}, wxID_NONE},
      {wxYES_NO | wxCANCEL, {{wxID_YES, "Yes"}, {wxID_NO, "No"}}, wxID_NONE},
      {0, {{wxID_OK, "OK"}}, wxID_OK},
      {wxOK, {{wxID_OK, "OK"}}, wxID_OK},
      {wxCANCEL, {{wxID_OK, "OK"}}, wxID_OK},
      {wxOK | wxCANCEL, {{wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}}, wxID_NONE},
      {wxOK | wxCANCEL | wxCANCEL_DEFAULT, {{wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}}, wxID_CANCEL},
  };
  for (const Case& c : cases) {
    // All rows share the same assertions, so the trace tells which style a failure belongs to.
    SCOPED_TRACE(::testing::Message() << "style 0x" << std::hex << c.style);
    BulletPointDialog dialog(nullptr, "Title", "Message", Bullets({"one"}), "", "", c.style);
    const auto buttons = ButtonsOf(&dialog);
    // This must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(buttons.size(), c.buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->GetId(), c.buttons[i].first);
      EXPECT_EQ(buttons[i]->GetLabel(), c.buttons[i].second);
    }
    // With no default item the cast gives null, which is compared as wxID_NONE.
    auto* byDefault = dynamic_cast<wxButton*>(dialog.GetDefaultItem());
    EXPECT_EQ(byDefault ? byDefault->GetId() : wxID_NONE, c.defaultId);
  }
}

TEST(BulletPointDialog, EachButtonEndsWithItsIdentifier) {
  const std::pair<long, int> cases[] = {{wxYES_NO, wxID_YES},
                                        {wxYES_NO, wxID_NO},
                                        {wxOK, wxID_OK},
                                        {wxOK | wxCANCEL, wxID_OK},
                                        {wxOK | wxCANCEL, wxID_CANCEL}};
  for (const auto& [style, id] : cases) {
    // No confirmation text is given, so no question is expected; the answerer is there to record
    // one if it is asked.
    MessageBoxAnswerer answerer(wxID_YES);
    BulletPointDialog dialog(nullptr, "Title", "Message", Bullets({"one"}), "", "", style);
    EXPECT_EQ(RunModal([&] { return dialog.ShowModal(); }, [&] { Press(dialog.FindWindow(id)); }), id);
    EXPECT_TRUE(answerer.asked.empty());  // nothing to confirm
  }
}

// Each block has its own answerer, so the count of questions starts from zero for each of the
// three cases.
TEST(BulletPointDialog, YesAsksForConfirmationFirst) {
  const wxString confirm = "Remove every installed font?";
  {
    MessageBoxAnswerer answerer(wxID_NO);
    BulletPointDialog dialog(nullptr, "Uninstall", "Message", Bullets({"one"}), "", confirm, wxYES_NO | wxNO_DEFAULT);
    bool stillOpen = false;
    const int result = RunModal([&] { return dialog.ShowModal(); },
                                [&] {
                                  Press(dialog.FindWindow(wxID_YES));
                                  // The state has to be captured inside the callback, since the
                                  // dialog is no longer modal once RunModal returns.
                                  stillOpen = dialog.IsModal();
                                  // 1234 is no button's identifier, so getting it back shows that
                                  // the press on Yes had not already set the result.
                                  dialog.EndModal(1234);
                                });
    EXPECT_TRUE(stillOpen);  // answering No leaves the dialog open
    EXPECT_EQ(result, 1234);
    ASSERT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(answerer.asked[0].caption, "Confirm");
    EXPECT_EQ(answerer.asked[0].message, confirm);
    // Only these flags are compared; the question may carry others as well.
    EXPECT_EQ(answerer.asked[0].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
  }
  {
    MessageBoxAnswerer answerer(wxID_YES);
    const int result = RunModal(
        [&] {
          return ShowRichBulletMessageBox(nullptr, "Uninstall", "Message", Bullets({"one"}), "", confirm,
                                          wxYES_NO | wxNO_DEFAULT);
        },
        [] { Press(velmor::testing::FindModalDialog<BulletPointDialog>()->FindWindow(wxID_YES)); });
    EXPECT_EQ(result, wxID_YES);
    EXPECT_EQ(answerer.asked.size(), 1u);
  }
  {
    MessageBoxAnswerer answerer(wxID_YES);
    BulletPointDialog dialog(nullptr, "Uninstall", "Message", Bullets({"one"}), "", confirm, wxYES_NO);
    EXPECT_EQ(RunModal([&] { return dialog.ShowModal(); }, [&] { Press(dialog.FindWindow(wxID_NO)); }), wxID_NO);
    EXPECT_TRUE(answerer.asked.empty());  // "No" never asks
  }
}

// Paragraph texts of the dialog's rich text, with whether each is bold and
// bulleted.
struct Paragraph {
  wxString text;
  bool bold, bullet;
};
// Walks the direct children of the text buffer in order and skips those that are not paragraphs.
// Blank lines stay in the result, so an index matches the line's place in the text.
std::vector<Paragraph> ParagraphsOf(BulletPointDialog& dialog) {
  std::vector<Paragraph> paragraphs;
  wxRichTextCtrl* text = dialog.GetTextControl();
  for (auto* node : text->GetBuffer().GetChildren()) {
    auto* paragraph = dynamic_cast<wxRichTextParagraph*>(node);
    if (!paragraph) continue;
    const wxString content = paragraph->GetTextForRange(paragraph->GetRange().FromInternal());
    bool bold = false;
    // An empty paragraph has no character to take a style from and is reported as not bold.
    if (!content.empty()) {
      wxRichTextAttr attr;
      // The style at the first position stands for the whole paragraph; bold text starting later
      // would not be noticed.
      text->GetStyle(paragraph->GetRange().GetStart(), attr);
      bold = attr.GetFontWeight() == wxFONTWEIGHT_BOLD;
    }
    // A bullet attribute can be present and still say "none", so both its presence and its value
    // are tested.
    paragraphs.push_back({content, bold,
                          paragraph->GetAttributes().HasBulletStyle() &&
                              paragraph->GetAttributes().GetBulletStyle() != wxTEXT_ATTR_BULLET_STYLE_NONE});
  }
  return paragraphs;
}

TEST(BulletPointDialog, TextLayout) {
  BulletPointDialog dialog(nullptr, "Title", "Packs available", Bullets({"Grantha", "Brahmi"}), "Download them now?",
                           "", wxYES_NO);
  EXPECT_EQ(dialog.GetTextControl()->GetValue(), "Packs available\n\nGrantha\nBrahmi\n\nDownload them now?");
  const auto paragraphs = ParagraphsOf(dialog);
  // Index 0 is the message, 1 a blank line, 2 and 3 the bullets, 4 a blank line and 5 the closing
  // text. The lower bound lets the control keep further paragraphs after these.
  ASSERT_GE(paragraphs.size(), 6u);
  EXPECT_TRUE(paragraphs[0].bold);
  EXPECT_FALSE(paragraphs[0].bullet);
  EXPECT_TRUE(paragraphs[2].bullet);
  EXPECT_FALSE(paragraphs[2].bold);
  EXPECT_TRUE(paragraphs[3].bullet);
  EXPECT_EQ(paragraphs[5].text, "Download them now?");
  EXPECT_FALSE(paragraphs[5].bold);
  EXPECT_FALSE(paragraphs[5].bullet);
  EXPECT_TRUE(dialog.GetTextControl()->IsEditable() == false);
  // The caret is expected back at the start rather than after the last text written.
  EXPECT_EQ(dialog.GetTextControl()->GetInsertionPoint(), 0);

  // Without a message there are no leading blank lines, and each bullet still ends its line. A
  // message without bullets keeps the blank line that would have separated them.
  BulletPointDialog bulletsOnly(nullptr, "Title", "", Bullets({"a", "b"}), "", "", wxOK);
  EXPECT_EQ(bulletsOnly.GetTextControl()->GetValue(), "a\nb\n");
  BulletPointDialog messageOnly(nullptr, "Title", "Message", Bullets({}), "", "", wxOK);
  EXPECT_EQ(messageOnly.GetTextControl()->GetValue(), "Message\n\n");
}

// Sixty entries need far more than 380 pixels of height, so a dialog that fitted itself to its
// text would fail here.
TEST(BulletPointDialog, FixedSizeWithALongList) {
  wxArrayString many;
  for (int i = 0; i < 60; ++i) many.Add(wxString::Format("Font pack %d with a longer description", i));
  BulletPointDialog dialog(nullptr, "Title", "Message", many, "Closing", "", wxOK);
  EXPECT_EQ(dialog.GetSize(), wxSize(480, 380));
  dialog.Show();
  // Running the event loop lets layout triggered by showing take place before the size is checked
  // a second time.
  velmor::testing::RunEventLoopFor(50);
  EXPECT_EQ(dialog.GetSize(), wxSize(480, 380));
  EXPECT_LT(dialog.GetTextControl()->GetSize().GetHeight(), 380);  // the text scrolls inside
}

}  // namespace

}  // namespace velmor::dialogs
