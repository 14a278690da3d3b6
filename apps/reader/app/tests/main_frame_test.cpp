// The reader's window as a user meets it: buttons and their states, the word
// count, pasting, the "read" URLs and files, a URL during a reading.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

#include "apps/reader/app/MainFrame.h"
#include "apps/reader/app/tests/reader_test_support.h"
#include "shared/text/UrlHelpers.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::reader {

namespace {

namespace fs = std::filesystem;
using velmor::app::HandOverMessage;
using velmor::testing::WaitFor;

const char* const kTamilLines =
    "தமிழ் ஒரு பழமையான மொழி\n"
    "நேற்று மாலை நாங்கள் கடற்கரைக்குச் சென்று அலைகளைப் பார்த்தோம்\n"
    "இன்று மழை பெய்தது";

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velmor::reader::testing::UseGeneratedVoice();
    m_frame = new MainFrame;
    m_frame->SetPosition(wxPoint(10, 10));
    velmor::testing::ShowAndWait(m_frame);
    m_text = Find<wxTextCtrl>(MainFrame::ID_TEXT);
    m_read = Find<wxButton>(MainFrame::ID_READ);
    m_stop = Find<wxButton>(MainFrame::ID_STOP);
  }
  void TearDown() override {
    m_frame->Destroy();
    velmor::testing::RunEventLoopFor(50);
  }

  template <typename T>
  T* Find(int id) {
    return dynamic_cast<T*>(wxWindow::FindWindowById(id, m_frame));
  }
  std::string Text() const { return m_text->GetValue().utf8_string(); }
  std::string WordCount() const { return m_frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
  // The Read button's label, and whether Stop can be pressed.
  std::string State() const { return m_read->GetLabel().utf8_string() + (m_stop->IsEnabled() ? "+stop" : ""); }
  bool WaitForState(const std::string& state, int timeoutMs = velmor::testing::kPatienceMs) {
    return WaitFor([&] { return State() == state; }, timeoutMs);
  }
  void SetText(const std::string& text) {
    m_text->SetValue(wxString::FromUTF8(text));
    m_text->SetInsertionPointEnd();
  }
  void SetClipboard(const std::string& text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    wxTheClipboard->Close();
  }

  MainFrame* m_frame = nullptr;
  wxTextCtrl* m_text = nullptr;
  wxButton* m_read = nullptr;
  wxButton* m_stop = nullptr;
};

TEST_F(MainFrameTest, TheButtonsFollowTheReading) {
  EXPECT_EQ(State(), "Read");
  for (int id : {MainFrame::ID_READ, MainFrame::ID_PASTE, MainFrame::ID_CLEAR})
    EXPECT_TRUE(Find<wxButton>(id)->IsEnabled()) << id;
  SetText(kTamilLines);
  velmor::testing::Press(m_read);
  EXPECT_EQ(State(), "Pause+stop");
  velmor::testing::Press(m_read);
  EXPECT_EQ(State(), "Resume");
  velmor::testing::Press(m_read);
  EXPECT_EQ(State(), "Pause+stop");
  velmor::testing::Press(m_stop);
  EXPECT_EQ(State(), "Read");

  // At the end of a reading the window shows the stopped state by itself.
  SetText("ஒன்று");
  velmor::testing::Press(m_read);
  EXPECT_EQ(State(), "Pause+stop");
  EXPECT_TRUE(WaitForState("Read"));
}

TEST_F(MainFrameTest, TheWordCountFollowsTheText) {
  EXPECT_EQ(WordCount(), "Words: 0");
  SetText("one   two\n\tthree");
  EXPECT_EQ(WordCount(), "Words: 3");
  velmor::testing::TypeText(m_text, " four  five");
  EXPECT_EQ(WordCount(), "Words: 5");
  velmor::testing::Press(Find<wxButton>(MainFrame::ID_CLEAR));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(WordCount(), "Words: 0");
}

TEST_F(MainFrameTest, PastingPutsTheClipboardAtTheCaretInTheReadersFont) {
  const wxFont font = m_text->GetFont();
  EXPECT_EQ(font.GetPointSize(), 16);
  SetText("முதல் கடைசி");
  SetClipboard("நடு ");
  m_text->SetInsertionPoint(6);
  velmor::testing::PressKey(m_text, 'V', wxMOD_CONTROL);
  EXPECT_EQ(Text(), "முதல் நடு கடைசி");
  EXPECT_EQ(WordCount(), "Words: 3");
  wxTextAttr style;
  ASSERT_TRUE(m_text->GetStyle(8, style));
  EXPECT_EQ(style.GetFont().GetPointSize(), 16);

  // With Shift the shortcut is not the reader's.
  SetClipboard("இல்லை");
  m_text->SetInsertionPoint(0);
  velmor::testing::PressKey(m_text, 'V', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(Text(), "முதல் நடு கடைசி");

  // The Paste button pastes at the caret too, and drops the colouring.
  m_text->SetStyle(0, 5, wxTextAttr(*wxRED));
  m_text->SetInsertionPointEnd();
  SetClipboard(" வா");
  velmor::testing::Press(Find<wxButton>(MainFrame::ID_PASTE));
  EXPECT_EQ(Text(), "முதல் நடு கடைசி வா");
  EXPECT_FALSE(velmor::reader::testing::IsRed(m_text, 0, 5));
}

TEST_F(MainFrameTest, AReadUrlReplacesTheTextAndReadsItFromTheFirstLine) {
  SetText("பழைய உரை");
  m_frame->HandleCustomURL("tarnelmacreader://read?text=" + text::urlEncode("மழை பெய்தது"));
  EXPECT_EQ(Text(), "மழை பெய்தது");
  EXPECT_TRUE(WaitForState("Pause+stop"));
  EXPECT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 0, 3); }));
  EXPECT_TRUE(WaitForState("Read"));

  // URLs that do nothing: another first pair, three pieces, another host.
  for (const char* url : {"tarnelmacreader://read?a=1&text=abc", "tarnelmacreader://read?text=a=b",
                          "tarnelmacreader://action/fromKivraIME"}) {
    m_frame->HandleCustomURL(url);
    velmor::testing::RunEventLoopFor(100);
    EXPECT_EQ(Text(), "மழை பெய்தது") << url;
    EXPECT_EQ(State(), "Read") << url;
  }
}

TEST_F(MainFrameTest, AUrlDuringAReadingStopsItAndReadsTheNewText) {
  for (bool paused : {false, true}) {
    SetText(kTamilLines);
    velmor::testing::Press(m_read);
    ASSERT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 0, 5); }));
    if (paused) velmor::testing::Press(m_read);
    m_frame->Handle(HandOverMessage::Url("tarnelmacreader://read?text=one%0Atwo%0A" + wxString(paused ? "p" : "r")));
    EXPECT_EQ(Text(), std::string("one\ntwo\n") + (paused ? "p" : "r"));
    EXPECT_TRUE(WaitForState("Pause+stop"));
    EXPECT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 0, 3); })) << paused;
    velmor::testing::Press(m_stop);
  }
}

TEST_F(MainFrameTest, AFileFromAUrlIsLoadedOnlyAfterTheUserAgrees) {
  // UTF-16 with its byte-order mark, as Windows editors save it.
  const fs::path file = velmor::testing::MakeTempDir("files") / "பாடம் 1.txt";
  const std::u16string text = u"அம்மா வந்தாள்\r\nமழை";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  velmor::testing::WriteFile(file, bytes);
  const wxString url = "tarnelmacreader://read?file=" + wxString::FromUTF8(file.string());
  SetText("உரை");
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_NO);
    m_frame->HandleCustomURL(url);
    ASSERT_EQ(answer.asked.size(), 1u);
    EXPECT_NE(answer.asked[0].message.utf8_string().find(file.string()), std::string::npos);
  }
  velmor::testing::RunEventLoopFor(100);
  EXPECT_EQ(Text(), "உரை");
  EXPECT_EQ(State(), "Read");
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_YES);
    m_frame->HandleCustomURL(url);
    EXPECT_EQ(answer.asked.size(), 1u);
  }
  EXPECT_EQ(Text(), "அம்மா வந்தாள்\nமழை");
  EXPECT_TRUE(WaitForState("Pause+stop"));
  velmor::testing::Press(m_stop);

  // A file that cannot be read: the user is told, nothing is read.
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_YES);
    m_frame->HandleCustomURL("tarnelmacreader://read?file=/nowhere/missing.txt");
    ASSERT_EQ(answer.asked.size(), 2u);
    EXPECT_NE(answer.asked[1].message.Find("/nowhere/missing.txt"), wxNOT_FOUND);
    EXPECT_NE(answer.asked[1].message.Find("Failed to open file for reading"), wxNOT_FOUND);
  }
  velmor::testing::RunEventLoopFor(100);
  EXPECT_EQ(Text(), "அம்மா வந்தாள்\nமழை");
  EXPECT_EQ(State(), "Read");
}

TEST_F(MainFrameTest, TheSelectionEntryPointReadsTheSelectedText) {
  m_frame->Handle(HandOverMessage::Text(wxString::FromUTF8("தேர்ந்த உரை")));
  EXPECT_EQ(Text(), "தேர்ந்த உரை");
  EXPECT_TRUE(WaitForState("Pause+stop"));
  velmor::testing::Press(m_stop);
  // Nothing selected: nothing changes.
  m_frame->Handle(HandOverMessage::Text(""));
  velmor::testing::RunEventLoopFor(100);
  EXPECT_EQ(Text(), "தேர்ந்த உரை");
  EXPECT_EQ(State(), "Read");
}

TEST_F(MainFrameTest, AMissingFaceIsReportedAndTheDefaultFaceTaken) {
  velmor::testing::CaptureFd errors(2);
  auto* other = new MainFrame;
  const std::string text = errors.Finish();
  EXPECT_NE(text.find("Font 'My Font' not found. Using default font."), std::string::npos) << text;
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(MainFrame::ID_TEXT, other))->GetFont().GetPointSize(),
            16);
  other->Destroy();
}

TEST_F(MainFrameTest, ReadingTamilTextShowsTheCurrentLineInRed) {
  SetText(kTamilLines);
  velmor::testing::Press(m_read);
  // The second line (after the first's 24 characters) is being read.
  ASSERT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 24, 40); }));
  velmor::testing::RunEventLoopFor(200);
  EXPECT_TRUE(velmor::reader::testing::IsRed(m_text, 24, 40));
  EXPECT_FALSE(velmor::reader::testing::IsRed(m_text, 0, 10));
  velmor::testing::SaveScreenshot(m_frame);
  velmor::testing::Press(m_stop);
}

}  // namespace

}  // namespace velmor::reader
