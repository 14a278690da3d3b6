// The reader's window as a user meets it: buttons and their states, the word
// count, pasting, the "read" URLs and files, a URL during a reading.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/reader/app/MainFrame.h"
#include "apps/reader/app/tests/reader_test_support.h"
#include "shared/text/UrlHelpers.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/window_fit.h"

namespace velmor::reader {

namespace {

namespace fs = std::filesystem;
using velmor::app::HandOverMessage;
using velmor::testing::WaitFor;

// No line holds a full stop, so a reading is cut at the two newlines alone and has three lines.
// The first word takes positions 0 to 4, which is why tests look for red between 0 and 5.
const char* const kTamilLines =
    "தமிழ் ஒரு பழமையான மொழி\n"
    "நேற்று மாலை நாங்கள் கடற்கரைக்குச் சென்று அலைகளைப் பார்த்தோம்\n"
    "இன்று மழை பெய்தது";

// Each test gets its own fixture and so its own window. The tests act through real buttons, keys
// and entry points, and read the result back from the widgets rather than from the frame's inner
// state.
class MainFrameTest : public ::testing::Test {
 protected:
  // The generated voice is chosen before the frame is built. The controls are looked up once,
  // after the frame exists, and the pointers hold until TearDown.
  void SetUp() override {
    velmor::reader::testing::UseGeneratedVoice();
    // Created with a plain new and ended with Destroy(), as wxWidgets wants for top-level windows;
    // a smart pointer would delete it a second time.
    m_frame = new MainFrame;
    m_frame->SetPosition(wxPoint(10, 10));
    velmor::testing::ShowAndWait(m_frame);
    m_text = Find<wxTextCtrl>(MainFrame::ID_TEXT);
    m_read = Find<wxButton>(MainFrame::ID_READ);
    m_stop = Find<wxButton>(MainFrame::ID_STOP);
  }
  // Destroy() only marks a frame for deletion, which happens when the event loop is idle. Running
  // the loop here lets the window go before the next test builds its own.
  void TearDown() override {
    m_frame->Destroy();
    velmor::testing::RunEventLoopFor(50);
  }

  // Searches only below this test's frame, so a second window with the same ids does not get in
  // the way. The result is null when the id is absent or the control is of another type.
  template <typename T>
  T* Find(int id) {
    return dynamic_cast<T*>(wxWindow::FindWindowById(id, m_frame));
  }
  std::string Text() const { return m_text->GetValue().utf8_string(); }
  // The same status field shows the loading message while a file is read, so this does not always
  // return a count.
  std::string WordCount() const { return m_frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
  // The Read button's label, and whether Stop can be pressed.
  std::string State() const { return m_read->GetLabel().utf8_string() + (m_stop->IsEnabled() ? "+stop" : ""); }
  // For changes that come by themselves, such as the end of a reading. What a button press causes
  // is compared with State() directly, because it must hold as soon as the press returns.
  bool WaitForState(const std::string& state, int timeoutMs = velmor::testing::kPatienceMs) {
    return WaitFor([&] { return State() == state; }, timeoutMs);
  }
  // The caret goes to the end on purpose: a reading started with the caret near the end begins at
  // the first line, so a following press of Read covers the whole text.
  void SetText(const std::string& text) {
    m_text->SetValue(wxString::FromUTF8(text));
    m_text->SetInsertionPointEnd();
  }
  // A failed ASSERT_TRUE leaves only this helper, not the calling test; the failure is still
  // recorded.
  void SetClipboard(const std::string& text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    wxTheClipboard->Close();
  }

  MainFrame* m_frame = nullptr;
  // The three controls are children of the frame, which deletes them; the fixture only borrows
  // them.
  wxTextCtrl* m_text = nullptr;
  wxButton* m_read = nullptr;
  wxButton* m_stop = nullptr;
};

// One button goes through Read, Pause and Resume. "Resume" without "+stop" also states that Stop
// is disabled while a reading is paused.
TEST_F(MainFrameTest, TheButtonsFollowTheReading) {
  EXPECT_EQ(State(), "Read");
  // Read is enabled too, although the text is still empty.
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
  // One short word, so the reading ends soon and the wait below sees the change without any
  // further press.
  velmor::testing::Press(m_read);
  EXPECT_EQ(State(), "Pause+stop");
  EXPECT_TRUE(WaitForState("Read"));
}

// The window fits a 1366x768 screen; at its smallest size the buttons (with
// their widest labels, while a reading is paused), the text and the status
// bar are in view, whole and clear of each other.
TEST_F(MainFrameTest, FitsASmallScreenAndKeepsItsControlsAtTheSmallestSize) {
  // Checked at the size the window opens with, before it is shrunk below.
  EXPECT_TRUE(velmor::testing::FitsASmallScreen(m_frame));
  SetText(kTamilLines);
  velmor::testing::ShrinkToSmallest(m_frame);
  // The list holds the controls themselves, not their labels or places, so it serves again after
  // the Read button has changed its label.
  const std::vector<velmor::testing::NamedControl> controls = {{"Read", m_read},
                                                               {"Paste", Find<wxButton>(MainFrame::ID_PASTE)},
                                                               {"Clear", Find<wxButton>(MainFrame::ID_CLEAR)},
                                                               {"Stop", m_stop},
                                                               {"text", m_text}};
  EXPECT_TRUE(velmor::testing::ControlsInViewAndApart(m_frame, controls));
  // Being in view is not enough for the text: more than three lines' height must remain.
  EXPECT_GT(m_text->GetSize().y, 3 * m_text->GetCharHeight());
  // The first press starts the reading and the second pauses it, which brings up the "Resume"
  // label.
  velmor::testing::Press(m_read);
  velmor::testing::Press(m_read);
  EXPECT_EQ(State(), "Resume");
  // Gives the window time to settle with the new label before the controls are measured again.
  velmor::testing::RunEventLoopFor(200);
  EXPECT_TRUE(velmor::testing::ControlsInViewAndApart(m_frame, controls));
  velmor::testing::SaveScreenshot(m_frame, "MainFrameTest.SmallestSize");
  velmor::testing::Press(m_stop);
}

TEST_F(MainFrameTest, TheWordCountFollowsTheText) {
  EXPECT_EQ(WordCount(), "Words: 0");
  // Three blanks, then a newline with a tab, each separate only once: three words, not more.
  SetText("one   two\n\tthree");
  EXPECT_EQ(WordCount(), "Words: 3");
  // SetText left the caret at the end, so the typing is appended. The leading blank keeps "four"
  // apart from "three": 3 + 2 = 5.
  velmor::testing::TypeText(m_text, " four  five");
  EXPECT_EQ(WordCount(), "Words: 5");
  velmor::testing::Press(Find<wxButton>(MainFrame::ID_CLEAR));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(WordCount(), "Words: 0");
}

TEST_F(MainFrameTest, PastingPutsTheClipboardAtTheCaretInTheReadersFont) {
  const wxFont font = m_text->GetFont();
  // The size that pasted text must take on, checked again after the paste.
  EXPECT_EQ(font.GetPointSize(), 16);
  SetText("முதல் கடைசி");
  SetClipboard("நடு ");
  // The first word has five characters and the blank is at position 5, so position 6 is just
  // before the second word.
  m_text->SetInsertionPoint(6);
  velmor::testing::PressKey(m_text, 'V', wxMOD_CONTROL);
  EXPECT_EQ(Text(), "முதல் நடு கடைசி");
  EXPECT_EQ(WordCount(), "Words: 3");
  wxTextAttr style;
  // The four pasted characters stand at 6 to 9, so position 8 is inside the paste and not in the
  // text that was there before.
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
  // The text is replaced before the call returns, while the reading is waited for.
  m_frame->HandleCustomURL("tarnelmacreader://read?text=" + text::urlEncode("மழை பெய்தது"));
  EXPECT_EQ(Text(), "மழை பெய்தது");
  EXPECT_TRUE(WaitForState("Pause+stop"));
  EXPECT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 0, 3); }));
  // The reading must have ended by itself here, or the "Read" state expected after each URL below
  // would prove nothing.
  EXPECT_TRUE(WaitForState("Read"));

  // URLs that do nothing: another first pair, three pieces, another host.
  for (const char* url : {"tarnelmacreader://read?a=1&text=abc", "tarnelmacreader://read?text=a=b",
                          "tarnelmacreader://action/fromKivraIME"}) {
    m_frame->HandleCustomURL(url);
    // A reading starts a little after its URL is handled, so a check made at once could pass too
    // early.
    velmor::testing::RunEventLoopFor(100);
    EXPECT_EQ(Text(), "மழை பெய்தது") << url;
    EXPECT_EQ(State(), "Read") << url;
  }
}

TEST_F(MainFrameTest, AUrlDuringAReadingStopsItAndReadsTheNewText) {
  // Once while the reading is running and once while it is paused, since either must give way to
  // the new text.
  for (bool paused : {false, true}) {
    SetText(kTamilLines);
    velmor::testing::Press(m_read);
    // Waits for the first word to turn red, so that the URL meets a reading that is really under
    // way.
    ASSERT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 0, 5); }));
    if (paused) velmor::testing::Press(m_read);
    // Handle() is the way in for messages handed over by another copy. "%0A" decodes to a newline,
    // so the paused pass gives "one\ntwo\np", and the last letter tells the two passes apart.
    m_frame->Handle(HandOverMessage::Url("tarnelmacreader://read?text=one%0Atwo%0A" + wxString(paused ? "p" : "r")));
    EXPECT_EQ(Text(), std::string("one\ntwo\n") + (paused ? "p" : "r"));
    EXPECT_TRUE(WaitForState("Pause+stop"));
    // "one" is three characters long, so red from 0 to 3 means that the new reading began at its
    // first line.
    EXPECT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 0, 3); })) << paused;
    velmor::testing::Press(m_stop);
  }
}

TEST_F(MainFrameTest, AFileFromAUrlIsLoadedOnlyAfterTheUserAgrees) {
  // UTF-16 with its byte-order mark, as Windows editors save it.
  const fs::path file = velmor::testing::MakeTempDir("files") / "பாடம் 1.txt";
  const std::u16string text = u"அம்மா வந்தாள்\r\nமழை";
  std::string bytes = "\xFF\xFE";
  // Low byte first, to match the mark FF FE: the letter U+0B85 is written as 85 0B.
  for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  velmor::testing::WriteFile(file, bytes);
  // The path goes in without percent-encoding, with its blank and Tamil letters, and the file must
  // be found all the same.
  const wxString url = "tarnelmacreader://read?file=" + wxString::FromUTF8(file.string());
  SetText("உரை");
  {
    // Each answerer lives in a block of its own, so that its list holds only the boxes of one
    // request.
    velmor::testing::MessageBoxAnswerer answer(wxID_NO);
    m_frame->HandleCustomURL(url);
    ASSERT_EQ(answer.asked.size(), 1u);
    // The question must show the full path, so that the user knows which file is meant.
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
  // Loading goes on after the request returns, so the text is waited for. The file's CR LF arrives
  // as a single newline.
  EXPECT_TRUE(WaitFor([this] { return Text() == "அம்மா வந்தாள்\nமழை"; })) << Text();
  EXPECT_TRUE(WaitForState("Pause+stop"));
  velmor::testing::Press(m_stop);

  // A file that cannot be found: the user is told at once, nothing is asked
  // nor read.
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_YES);
    m_frame->HandleCustomURL("tarnelmacreader://read?file=/nowhere/missing.txt");
    // A single box means that the error came without a question before it, even though the
    // answerer would have said yes.
    ASSERT_EQ(answer.asked.size(), 1u);
    EXPECT_NE(answer.asked[0].message.Find("/nowhere/missing.txt"), wxNOT_FOUND);
    EXPECT_NE(answer.asked[0].message.Find("Failed to open file for reading"), wxNOT_FOUND);
  }
  velmor::testing::RunEventLoopFor(100);
  EXPECT_EQ(Text(), "அம்மா வந்தாள்\nமழை");
  EXPECT_EQ(State(), "Read");
}

TEST_F(MainFrameTest, AFileIsAskedForByItsRealNameAndOnlyARegularFileIsRead) {
  const fs::path folder = velmor::testing::MakeTempDir("files");
  // The target is in another folder than the link, so the two paths differ in both folder and
  // name.
  const fs::path secret = velmor::testing::MakeTempDir("private") / "secret.txt";
  velmor::testing::WriteFile(secret, "password");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  fs::create_symlink(secret, folder / "notes.txt");
  SetText("உரை");
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_NO);
    m_frame->HandleCustomURL("tarnelmacreader://read?file=" + wxString::FromUTF8((folder / "notes.txt").string()));
    ASSERT_EQ(answer.asked.size(), 1u);
    const std::string asked = answer.asked[0].message.utf8_string();
    // The newlines around the path require the target's whole path on a line of its own; the
    // harmless name of the link would not match.
    EXPECT_NE(asked.find("\n" + secret.string() + "\n"), std::string::npos) << asked;
  }

  // Refused at once, with what it is, before anything is asked; a pipe
  // never blocks the window.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_directory(folder / "folder");
  fs::create_directory_symlink(folder / "folder", folder / "link to folder");
  // Opening a pipe that nobody writes to would normally block, and /dev/zero has no end, so both
  // must be recognised before any reading. The link to a folder is described by what it leads to.
  const struct {
    fs::path path;
    const char* what;
  } refused[] = {
      {folder / "pipe", "is a named pipe, not a regular file"},
      {folder / "folder", "is a folder, not a regular file"},
      {folder / "link to folder", "is a folder, not a regular file"},
      {"/dev/zero", "is a device, not a regular file"},
  };
  for (const auto& c : refused) {
    // Yes is the answer held ready, so a question asked by mistake would be agreed to and show up
    // as a second box or a changed text.
    velmor::testing::MessageBoxAnswerer answer(wxID_YES);
    m_frame->HandleCustomURL("tarnelmacreader://read?file=" + text::urlEncode(c.path.string()));
    ASSERT_EQ(answer.asked.size(), 1u) << c.path;
    EXPECT_TRUE(answer.asked[0].style & wxICON_ERROR) << c.path;
    EXPECT_NE(answer.asked[0].message.utf8_string().find(c.what), std::string::npos) << answer.asked[0].message;
  }
  velmor::testing::RunEventLoopFor(100);
  EXPECT_EQ(Text(), "உரை");
  EXPECT_EQ(State(), "Read");
}

// The most memory this process has held so far, in bytes.
std::uintmax_t PeakMemory() {
  // The kernel's high-water mark never falls as memory is given back, so memory that was taken
  // only briefly still shows.
  std::ifstream status("/proc/self/status");
  // In a line such as "VmHWM:   2048 kB", substr(6) drops the label, stoull skips the blanks and
  // stops before the unit, and 2048 * 1024 gives 2097152 bytes.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

TEST_F(MainFrameTest, AFileOverTheLimitIsRefusedAtOnceAndOneWithinItLoadsBesideTheWindow) {
  const fs::path folder = velmor::testing::MakeTempDir("files");
  // Two gigabytes that take no room on the disk.
  const fs::path huge = folder / "huge.txt";
  velmor::testing::WriteFile(huge, "");
  // 2 << 30 bytes are 2048 MB, the size the message below must name.
  fs::resize_file(huge, std::uintmax_t{2} << 30);
  SetText("உரை");
  const std::uintmax_t before = PeakMemory();
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_YES);
    m_frame->HandleCustomURL("tarnelmacreader://read?file=" + wxString::FromUTF8(huge.string()));
    ASSERT_EQ(answer.asked.size(), 1u);
    EXPECT_TRUE(answer.asked[0].style & wxICON_ERROR);
    EXPECT_NE(answer.asked[0].message.Find("is too large to read aloud: 2048.0 MB"), wxNOT_FOUND)
        << answer.asked[0].message;
    EXPECT_NE(answer.asked[0].message.Find("up to 4.0 MB"), wxNOT_FOUND) << answer.asked[0].message;
  }
  // Reading the file in would raise the peak by about 2048 MB; growth under 100 MB shows that it
  // was refused by its size alone.
  EXPECT_LT(PeakMemory() - before, std::uintmax_t{100} << 20);

  // The limit is a setting: with one megabyte, 1.2 MB of Tamil is refused,
  // 0.9 MB is read.
  setenv("VELMOR_READER_FILE_LIMIT_MB", "1", 1);
  const std::string sentence = "நேற்று மாலை நாங்கள் கடற்கரைக்குச் சென்றோம்.\n";
  std::string text;
  while (text.size() + sentence.size() < 900 * 1024) text += sentence;
  velmor::testing::WriteFile(folder / "within.txt", text);
  // About 900 KB and 300 KB make 1200 KB, over the limit of 1024 KB. The cut may fall inside a
  // Tamil letter, which does not matter in a file refused for its size.
  velmor::testing::WriteFile(folder / "over.txt", text + text.substr(0, 300 * 1024));
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_YES);
    m_frame->HandleCustomURL("tarnelmacreader://read?file=" + wxString::FromUTF8((folder / "over.txt").string()));
    ASSERT_EQ(answer.asked.size(), 1u);
    EXPECT_NE(answer.asked[0].message.Find("up to 1.0 MB"), wxNOT_FOUND) << answer.asked[0].message;
  }
  EXPECT_EQ(Text(), "உரை");
  {
    velmor::testing::MessageBoxAnswerer answer(wxID_YES);
    m_frame->HandleCustomURL("tarnelmacreader://read?file=" + wxString::FromUTF8((folder / "within.txt").string()));
    EXPECT_EQ(answer.asked.size(), 1u);
  }
  // Back from the request before the file is read: the window shows that it
  // loads, and runs on meanwhile.
  EXPECT_EQ(Text(), "உரை");
  EXPECT_EQ(WordCount(), "Loading " + (folder / "within.txt").string() + " ...");
  velmor::testing::SaveScreenshot(m_frame);
  // The newline at the end of the file is dropped in loading, hence one byte less than was
  // written.
  EXPECT_TRUE(WaitFor([&] { return Text() == text.substr(0, text.size() - 1); }));
  EXPECT_TRUE(WaitForState("Pause+stop"));
  // The text is made of whole sentences, so the division is exact, and each sentence has five
  // words.
  EXPECT_EQ(WordCount(), "Words: " + std::to_string(5 * (text.size() / sentence.size())));
  velmor::testing::Press(m_stop);
  // The variable belongs to the whole process and would otherwise set the limit for later tests as
  // well.
  unsetenv("VELMOR_READER_FILE_LIMIT_MB");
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
  // The fixture's own window was built before the capture began, so a second one is needed to
  // catch what the constructor writes to standard error.
  auto* other = new MainFrame;
  const std::string text = errors.Finish();
  EXPECT_NE(text.find("Font 'My Font' not found. Using default font."), std::string::npos) << text;
  // Find() searches the fixture's frame only, so the other window's text is looked up directly.
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(MainFrame::ID_TEXT, other))->GetFont().GetPointSize(),
            16);
  // The deletion itself takes place when TearDown runs the event loop.
  other->Destroy();
}

TEST_F(MainFrameTest, ReadingTamilTextShowsTheCurrentLineInRed) {
  SetText(kTamilLines);
  velmor::testing::Press(m_read);
  // The second line (after the first's 24 characters) is being read.
  ASSERT_TRUE(WaitFor([this] { return velmor::reader::testing::IsRed(m_text, 24, 40); }));
  velmor::testing::RunEventLoopFor(200);
  // Still red after a pause, so the colour stays for the line and does not just flash, while the
  // line before it has lost its red.
  EXPECT_TRUE(velmor::reader::testing::IsRed(m_text, 24, 40));
  EXPECT_FALSE(velmor::reader::testing::IsRed(m_text, 0, 10));
  velmor::testing::SaveScreenshot(m_frame);
  velmor::testing::Press(m_stop);
}

}  // namespace

}  // namespace velmor::reader
