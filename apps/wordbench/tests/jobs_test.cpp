/*
 * Runs real imports through the main window and watches it while they work. Dialog scripts choose
 * the files and confirm, the menu commands start the jobs, and the tests then page or close the
 * window while RunningJobs is above zero. The word ranges given to the store, the list and the
 * story do not overlap, so the final word count shows whether every job finished its writing.
 */
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "apps/wordbench/tests/frame_test_support.h"
#include "testing/captured_log.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::wordbench::testing {
namespace {

using Frame = KivraPDictFrame;

class Jobs : public FrameTest {
 protected:
  // The words of a word-list file, one row each.
  static std::string WordList(const std::vector<std::wstring>& words) {
    // The heading row comes first, as in the lists of the import tests; U8 turns the wide word
    // into the UTF-8 of the file.
    std::string csv = "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n";
    for (const std::wstring& word : words) csv += "\"" + U8(word) + "\",\"\",\"\",0\n";
    return csv;
  }
  // The words again and again, so that mining them takes a while.
  static std::string Story(const std::vector<std::wstring>& words, int times) {
    // Repeats add reading time but no new words: 600 words taken 30 times still add 600 to the
    // store.
    std::string text;
    for (int k = 0; k < times; ++k)
      for (const std::wstring& word : words) text += U8(word) + " ";
    return text;
  }
  void StartImports(const std::string& list, const std::string& story) {
    // The answers are used up in the order the dialogs come: file, confirmation, file,
    // confirmation. The script has to outlive both menu commands, and the AllUsed check shows that
    // neither stopped early.
    DialogScript script({ChooseFile(list), Reply(wxID_YES), ChooseFile(story), Reply(wxID_YES)});
    Menu(Frame::kImportWordlist);
    Menu(Frame::kImportWordsFromDocument);
    EXPECT_TRUE(script.AllUsed());
  }
};

TEST_F(Jobs, TwoJobsAndPagingAtOnce) {
  const std::vector<std::wstring> words = TamilWords(1450);
  // The total is built from three separate ranges: 250 words stored beforehand, 600 from the list
  // and 600 from the story, which makes the 1450 checked at the end.
  PrepareStore([&](userdict::QuorinUserDictionary& store) { AddWords(store, {words.begin(), words.begin() + 250}); });
  Open();
  const std::string list = WriteTestFile("list.txt", WordList({words.begin() + 250, words.begin() + 850}));
  const std::string story = WriteTestFile("story.txt", Story({words.begin() + 850, words.end()}, 30));

  velmor::testing::CapturedLog errors(true);
  StartImports(list, story);
  EXPECT_EQ(m_frame->RunningJobs(), 2);
  // What would wait for the store is off while the jobs run.
  EXPECT_FALSE(m_frame->AddButton()->IsEnabled());
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(Frame::kExportWordlist));
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(Frame::kTextImporter));
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(Frame::kImportDictionaryData));

  // Paging goes on meanwhile, each page read between the jobs' writes.
  int pagesShown = 0;
  int pagesWhileRunning = 0;
  // Pages until the jobs end, but at least 10 times if they are quick and at most 500 times if
  // they hang; WaitForJobs below then deals with the rest.
  while ((m_frame->RunningJobs() > 0 && pagesShown < 500) || pagesShown < 10) {
    if (m_frame->RunningJobs() > 0) ++pagesWhileRunning;
    // Goes forward while it can, steps back from the last page, and falls back to Refresh when
    // there is just one page, so that there is always a button to press.
    wxButton* button = m_frame->NextButton()->IsEnabled() ? m_frame->NextButton() : m_frame->PrevButton();
    if (!button->IsEnabled()) button = m_frame->RefreshButton();
    velmor::testing::Press(button);
    WaitForPage();
    ++pagesShown;
    EXPECT_TRUE(Status().StartsWith("Showing ")) << Status();
  }
  // Had the jobs ended before the first page was read, the loop would have proved nothing about
  // reading beside them.
  EXPECT_GT(pagesWhileRunning, 0);
  WaitForJobs();
  const std::string said = errors.Problems();
  EXPECT_EQ(said.find("SQL"), std::string::npos) << said;
  // Leaving out the first letter matches both "Error" and "error".
  EXPECT_EQ(said.find("rror"), std::string::npos) << said;

  EXPECT_EQ(m_frame->GetStore()->getListedWordCount(), 1450);
  EXPECT_TRUE(m_frame->AddButton()->IsEnabled());
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(Frame::kExportWordlist));
  // The page on screen may have been read before the last writes, so a fresh read is needed before
  // the total is compared.
  velmor::testing::Press(m_frame->RefreshButton());
  WaitForPage();
  EXPECT_TRUE(Status().EndsWith(" items of 1450")) << Status();
}

TEST_F(Jobs, TheWindowClosesOnlyOnceTheJobsHaveEnded) {
  const std::vector<std::wstring> words = TamilWords(600);
  PrepareStore([&](userdict::QuorinUserDictionary& store) { AddWords(store, {words.front()}); });
  Open();
  const std::string story = WriteTestFile("story.txt", Story({words.begin() + 1, words.end()}, 40));
  {
    DialogScript script({ChooseFile(story), Reply(wxID_YES)});
    Menu(Frame::kImportWordsFromDocument);
  }
  ASSERT_EQ(m_frame->RunningJobs(), 1);
  // The weak reference turns null when the window is destroyed, which m_frame, a plain pointer,
  // cannot show.
  wxWeakRef<Frame> window(m_frame);
  m_frame->Close();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(Status(), "Waiting for the running import to finish before closing...");
  // As long as the import takes (WaitForJobs' patience).
  const bool closed = velmor::testing::WaitFor([&] { return !window; }, 2 * velmor::testing::kPatienceMs);
  // The window is gone, so the fixture must not be left with a pointer to it.
  if (closed) m_frame = nullptr;  // else the fixture waits for the job and closes it
  ASSERT_TRUE(closed) << "the window did not close";

  userdict::QuorinUserDictionary store;
  // A second store on the same file reads what really reached the disk: the one word from the
  // set-up and the 599 of the story.
  ASSERT_TRUE(store.initialize(StorePath()));
  EXPECT_EQ(store.getListedWordCount(), 600);  // the import was not cut off
}

}  // namespace
}  // namespace velmor::wordbench::testing
