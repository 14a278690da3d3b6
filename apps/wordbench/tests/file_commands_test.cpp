/*
 * Runs the frame's import and export commands, and file drops, against real files and checks the
 * dialogs, the toasts and the store afterwards. Menu and Drop return once the questions are
 * answered, while the imports themselves go on as jobs, so a test calls WaitForJobs before it
 * looks at imported data. The DialogScript must list its answers in the order in which the dialogs
 * appear: the file chooser first, then the question about the chosen file. The round-trip tests
 * export, remove the data from the store, import the file again and compare.
 */
#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <zip.h>

#include <filesystem>

#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/ListViewDropTarget.h"
#include "apps/wordbench/model/ListTypes.h"
#include "apps/wordbench/tests/frame_test_support.h"
#include "testing/captured_log.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::wordbench::testing {
namespace {

using Frame = KivraPDictFrame;

// A Word document whose one paragraph holds the text.
std::string WriteDocx(const std::string& name, const std::string& text) {
  // The text goes into the XML as it is, so it must not contain characters such as & or <.
  const std::string path = TestPath(name);
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>" +
      text + "</w:t></w:r></w:p></w:body></w:document>";
  const std::string types = "<Types/>";
  int error = 0;
  // ZIP_TRUNCATE discards what an existing file of that name holds, so the archive has just the
  // two entries added below.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto* entry : {&types, &document}) {
    // The last argument 0 leaves the buffers with the caller. libzip reads them only in zip_close,
    // so both strings have to live until then; that is why they are locals of this function and
    // the loop goes over pointers to them, not copies.
    zip_source_t* source = zip_source_buffer(archive, entry->data(), entry->size(), 0);
    // Once added, the source belongs to the archive and is not freed here. Comparing the address
    // tells which of the two parts the entry is.
    EXPECT_GE(zip_file_add(archive, entry == &types ? "[Content_Types].xml" : "word/document.xml", source, 0), 0);
  }
  // The file is written only at this point.
  EXPECT_EQ(zip_close(archive), 0);
  return path;
}

// OpenWithWords fills the store and opens the frame; tests that need other contents call
// PrepareStore and Open themselves.
class FileCommands : public FrameTest {
 protected:
  // Three words, two with notes, one with a shortcut, and a blacklist entry.
  void OpenWithWords() {
    PrepareStore([](userdict::QuorinUserDictionary& store) {
      ASSERT_GT(store.addWord(W("அம்மா"), W("அம"), userdict::kKeepUser, 0, W("mother"), 0), 0);
      ASSERT_GT(store.addWord(W("அப்பா"), std::nullopt, userdict::kKeepUser, 0, W("father"), 0), 0);
      ASSERT_GT(store.addWord(W("வீடு"), std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0);
      ASSERT_EQ(store.addToBlacklist(W("சனியன்")), userdict::kBlacklistStored);
    });
    Open();
  }
  // The store belongs to the frame, so this needs a call to Open first.
  userdict::QuorinUserDictionary& Store() { return *m_frame->GetStore(); }
  std::string Details(const std::string& word) { return U8(Store().getWordDetails(W(word))); }
  // Drops the files on the list as the toolkit would.
  void Drop(const std::vector<std::string>& paths) {
    wxArrayString files;
    for (const std::string& path : paths) files.Add(wxString::FromUTF8(path));
    // The tests call the list's own drop target directly; no real drag takes place.
    auto* target = dynamic_cast<ListViewDropTarget*>(m_frame->List()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    // A move is offered, but the target answers with a copy: the dropped files stay where they
    // are.
    EXPECT_EQ(target->OnDragOver(10, 10, wxDragMove), wxDragCopy);
    EXPECT_TRUE(target->DragIsOver());
    // Boxes and questions come up inside this call, one file after the other, so a DialogScript
    // has to be in place before Drop.
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    EXPECT_FALSE(target->DragIsOver());
  }
};

TEST_F(FileCommands, DictionaryDataExportAndReimport) {
  OpenWithWords();
  const std::string path = TestPath("saved.data");
  {
    // The block ends this script before the import creates its own, so each list of seen dialogs
    // covers one command.
    DialogScript script({ChooseFile(path)});
    Menu(Frame::kExportDictionaryData);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].caption, "Save file");
    EXPECT_EQ(script.seen[0].wildcard, "data files (*.data)|*.data");
    // Only the fixed parts of the suggested name are compared; the rest varies.
    EXPECT_TRUE(script.seen[0].defaultFileName.Matches("KivraWordlistData-*-*.data")) << script.seen[0].defaultFileName;
    EXPECT_TRUE(script.seen[0].style & wxFD_OVERWRITE_PROMPT);
  }
  EXPECT_EQ(ToastText(), "Dictionary data exported to saved.data");
  ASSERT_TRUE(std::filesystem::exists(path));

  // Empties the store, so whatever is found after the import can only have come from the file.
  ASSERT_TRUE(Store().deleteAllData());
  // In this question Yes means merge and No means replace; giving up is the Cancel button, unlike
  // the other imports, where No declines.
  DialogScript script({ChooseFile(path), Reply(wxID_NO)});  // replace
  Menu(Frame::kImportDictionaryData);
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[0].caption, "Open file");
  EXPECT_EQ(script.seen[1].caption, "Import Dictionary Data");
  EXPECT_EQ(script.seen[1].yesLabel, "Merge new data with existing data");
  EXPECT_EQ(script.seen[1].noLabel, "Replace existing data with new data");
  EXPECT_TRUE(script.seen[1].style & wxCANCEL);
  WaitForJobs();
  EXPECT_EQ(ToastText(), "Dictionary data successfully imported from saved.data");
  EXPECT_EQ(Status(), "Showing 3 items of 3");
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mother|அம");
  // The data file carries the blacklist as well as the words.
  EXPECT_EQ(Store().getBlacklistedWords(), std::vector<std::wstring>{W("சனியன்")});
}

TEST_F(FileCommands, AnnotationsExportAndReimport) {
  OpenWithWords();
  const std::string path = TestPath("notes.txt");
  {
    DialogScript script({ChooseFile(path)});
    Menu(Frame::kExportAnnotations);
    EXPECT_TRUE(script.seen.at(0).defaultFileName.Matches("KivraAnnotations-*-*.txt"));
  }
  EXPECT_EQ(ToastText(), "Annotations exported to notes.txt");
  // Takes away the notes but leaves the words, so the import has to attach them to existing
  // entries. The shortcut of அம்மா must survive that, as the last line checks.
  ASSERT_TRUE(Store().removeAnnotationForWord(W("அம்மா")));
  ASSERT_TRUE(Store().removeAnnotationForWord(W("அப்பா")));

  DialogScript script({ChooseFile(path), Reply(wxID_YES)});
  Menu(Frame::kImportAnnotations);
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[1].caption, "Import Annotations from File");
  EXPECT_EQ(script.seen[1].message,
            "Annotations from selected file will be added to your personal wordlist.\nThis is not reversible. Okay "
            "to add?");
  EXPECT_EQ(script.seen[1].yesLabel, "Add");
  EXPECT_EQ(script.seen[1].noLabel, "Cancel");
  // This toast is there as soon as the command returns; the one with the count replaces it when
  // the job is done.
  EXPECT_EQ(ToastText(), "Adding annotations from file. This may take some time...");
  WaitForJobs();
  EXPECT_EQ(ToastText(), "2 annotations added");
  EXPECT_EQ(Details("அப்பா"), "அப்பா#father|");
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mother|அம");
}

// Annotations that a word-list import brought to words no line of the file
// can hold are left out of the export, and the user is told.
TEST_F(FileCommands, AnnotationsExportTellsWhatItLeftOut) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    // A colon in the note does no harm, as the line is "word : note" and the first colon ends the
    // word.
    ASSERT_GT(store.addWord(W("வீடு"), std::nullopt, userdict::kKeepUser, 0, W("a small house, 2 : 3"), 0), 0);
    // A word that contains a colon would end too early when such a line is read back, so this
    // entry has to be left out and counted.
    ASSERT_GT(store.addWord(W(":-)"), W("சிரி"), userdict::kKeepUser, 0, W("smile"), 1), 0);
  });
  Open();
  const std::string path = TestPath("notes.txt");
  DialogScript script({ChooseFile(path), Reply(wxID_OK)});
  Menu(Frame::kExportAnnotations);
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[1].caption, "Export Annotations");
  EXPECT_EQ(script.seen[1].message,
            "1 annotations were left out of the file: their words contain a colon (:) or a line break, start with #, "
            "or start or end with a space, which an annotations file cannot hold. Export Wordlist and Export "
            "Dictionary Data keep them.");
  EXPECT_TRUE(script.seen[1].style & wxICON_WARNING);
  // The export still counts as done: the warning comes in addition to the usual toast.
  EXPECT_EQ(ToastText(), "Annotations exported to notes.txt");
  EXPECT_EQ(ReadTestFile(path), "# annotations\n" + std::string("வீடு : a small house, 2 : 3\n"));
}

TEST_F(FileCommands, WordListExportAndReimport) {
  OpenWithWords();
  const std::string path = TestPath("list.txt");
  {
    DialogScript script({ChooseFile(path)});
    Menu(Frame::kExportWordlist);
    EXPECT_TRUE(script.seen.at(0).defaultFileName.Matches("KivraWordllist-*-*.txt"));
    EXPECT_EQ(script.seen.at(0).wildcard, "txt files (*.txt)|*.txt");
  }
  EXPECT_EQ(ToastText(), "Words exported to list.txt");
  // rfind from position 0 can match only at the very start, so this tests that the file begins
  // with the header row.
  EXPECT_EQ(ReadTestFile(path).rfind("\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n", 0), 0u);

  ASSERT_TRUE(Store().deleteAllData());
  DialogScript script({ChooseFile(path), Reply(wxID_YES)});
  Menu(Frame::kImportWordlist);
  EXPECT_EQ(script.seen.at(1).caption, "Import Words and Shortcuts from File");
  WaitForJobs();
  EXPECT_EQ(ToastText(), "3 words added");
  EXPECT_EQ(Status(), "Showing 3 items of 3");
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mother|அம");
}

TEST_F(FileCommands, CancelledPromptsAndConfirmations) {
  OpenWithWords();
  {
    DialogScript script({Reply(wxID_CANCEL)});
    Menu(Frame::kExportWordlist);
  }
  // ToastText gives an empty string when no toast is up.
  EXPECT_EQ(ToastText(), "");  // an export ends silently
  for (int id : {Frame::kImportDictionaryData, Frame::kImportAnnotations, Frame::kImportWordlist,
                 Frame::kImportWordsFromDocument}) {
    DialogScript script({Reply(wxID_CANCEL)});
    Menu(id);
    EXPECT_EQ(ToastText(), "No file was selected") << id;
  }
  const std::string story = WriteTestFile("story.txt", "தம்பி தங்கை");
  velmor::testing::CapturedLog out(true);
  // The first two imports ask Yes or No and are declined with No. The dictionary data question has
  // No for replace, so it takes Cancel to back out.
  for (const auto& [id, answer] :
       {std::pair{Frame::kImportAnnotations, wxID_NO}, std::pair{Frame::kImportWordsFromDocument, wxID_NO},
        std::pair{Frame::kImportDictionaryData, wxID_CANCEL}}) {
    DialogScript script({ChooseFile(story), Reply(answer)});
    Menu(id);
  }
  // The editor's other debug lines (its steps) come between them.
  std::string cancelled;
  // The prefix "Cancel" catches both spellings that the program logs.
  for (const auto& line : out.Lines())
    if (line.message.rfind("Cancel", 0) == 0) cancelled += line.message + "\n";
  // In the order of the loop: the two declined with No, then the dictionary data import.
  EXPECT_EQ(cancelled, "Canceled\nCanceled\nCancelled\n");
  // No job may have been started, so the words of story.txt cannot arrive later either.
  EXPECT_EQ(m_frame->RunningJobs(), 0);
  EXPECT_EQ(Store().getWordDetails(W("தம்பி")), L"WordNotFound");
}

TEST_F(FileCommands, MergeThenAFailedReplaceOfADataFile) {
  PrepareStore([](userdict::QuorinUserDictionary& store) {
    AddWords(store, {W("தம்பி"), W("தங்கை")});
    // The file holds just these two words.
    ASSERT_TRUE(store.exportDatabaseToJson(TestPath("family.data"), true));
  });
  // PrepareStore adds to the store already there, which now has 2 + 3 = 5 words. Merging the
  // file's two, both present, must leave 5.
  OpenWithWords();  // the same file, three more words
  {
    DialogScript script({ChooseFile(TestPath("family.data")), Reply(wxID_YES)});  // merge
    Menu(Frame::kImportDictionaryData);
    EXPECT_EQ(ToastText(), "Importing and merging dictionary data. This may take some time ...");
    WaitForJobs();
  }
  EXPECT_EQ(ToastText(), "Dictionary data successfully imported from family.data");
  EXPECT_EQ(Status(), "Showing 5 items of 5");

  // 300 equal bytes that are no dictionary data in either form.
  const std::string corrupt = WriteTestFile("corrupt.data", std::string(300, '\x7f'));
  // Replace is the harder case: the old words would be lost if they were removed before the file
  // proved readable.
  DialogScript script({ChooseFile(corrupt), Reply(wxID_NO)});  // replace
  Menu(Frame::kImportDictionaryData);
  EXPECT_EQ(ToastText(), "Importing and replacing dictionary data. This may take some time ...");
  WaitForJobs();
  EXPECT_EQ(ToastText(), "Dictionary data could not be imported from corrupt.data. Your words were left unchanged.");
  EXPECT_EQ(Store().getWordCount(100), 5);
  // Reads the page from the store again, so the count shown is not one left over from before the
  // failed import.
  velmor::testing::Press(m_frame->RefreshButton());
  WaitForPage();
  EXPECT_EQ(Status(), "Showing 5 items of 5");
}

TEST_F(FileCommands, DropsOfEachFileKind) {
  OpenWithWords();
  // Both this file and the next are .txt, yet they must be treated differently. This one starts
  // with the header line that the annotations export writes.
  const std::string notes = WriteTestFile("notes.txt", "# annotations\nதம்பி : brother\nதங்கை : sister\n");
  const std::string story = WriteTestFile("story.txt", "பூனை நாய். பூனை பசு");
  const std::string letter = WriteDocx("letter.docx", "கடிதம் எழுது");
  const std::string plain = TestPath("words.json");
  const std::string scrambled = TestPath("words.data");
  {
    // A second store supplies the data files. மரம் is in both, மலை only in the later one, so
    // finding மலை proves that the scrambled file was read.
    userdict::QuorinUserDictionary other;
    ASSERT_TRUE(other.initialize(TestPath("other.data")));
    AddWords(other, {W("மரம்")});
    ASSERT_TRUE(other.exportDatabaseToJson(plain, false));
    AddWords(other, {W("மலை")});
    ASSERT_TRUE(other.exportDatabaseToJson(scrambled, true));
  }
  const std::string csv = WriteTestFile("list.csv", "\"Word\"\n");
  // Differs from an accepted file in the case of its extension, and is expected to be refused for
  // that.
  const std::string capitals = WriteTestFile("STORY.TXT", "மழை");

  // One answer for each dropped file, in drop order. Yes for the two data files means merge; a
  // replace would throw away the words the others brought.
  DialogScript script({Reply(wxID_OK), Reply(wxID_YES), Reply(wxID_YES), Reply(wxID_YES), Reply(wxID_YES),
                       Reply(wxID_OK), Reply(wxID_OK)});
  Drop({notes, story, letter, plain, scrambled, csv, capitals});
  ASSERT_EQ(script.seen.size(), 7u);
  EXPECT_EQ(script.seen[0].caption, "Import Annotations");
  EXPECT_EQ(script.seen[0].message, "2 annotations were imported from notes.txt!");
  EXPECT_TRUE(script.seen[0].style & wxICON_INFORMATION);
  for (int i : {1, 2}) {
    EXPECT_EQ(script.seen[i].caption, "Import Words from File");
    EXPECT_EQ(script.seen[i].message,
              "Data will be extracted from the selected file and added to your personal wordlist.\nThis is not "
              "reversible. Okay to extract and add?");
  }
  EXPECT_EQ(script.seen[3].caption, "Import Dictionary Data");
  EXPECT_EQ(script.seen[4].caption, "Import Dictionary Data");
  EXPECT_EQ(script.seen[5].caption, "Unsupported File");
  EXPECT_EQ(script.seen[5].message,
            "Unsupported file type: list.csv. Only Word documents (.docx), Text files (.txt) and Kivra Dictionary "
            "Data files (.data) are supported.");
  EXPECT_EQ(script.seen[6].message.BeforeFirst('.'), "Unsupported file type: STORY");
  // The questions are all answered by now, but the accepted imports may still be running.
  WaitForJobs();
  // தங்கை was not in the store: importing its annotation also added the word.
  EXPECT_EQ(Details("தங்கை"), "தங்கை#sister|");
  for (const char* word : {"பூனை", "நாய்", "பசு", "கடிதம்", "எழுது", "மரம்", "மலை"}) {
    EXPECT_NE(Details(word), "WordNotFound") << word;
  }
  // Refused by its extension, so its word must not be stored.
  EXPECT_EQ(Details("மழை"), "WordNotFound");
}

TEST_F(FileCommands, AFailedExportIsSaidSo) {
  OpenWithWords();
  const std::string folder = TestPath("out.txt");  // a folder: no file can be written there
  // A folder with the name of the target file makes the write fail for each kind of export.
  std::filesystem::create_directory(folder);
  for (int id : {Frame::kExportDictionaryData, Frame::kExportAnnotations, Frame::kExportWordlist}) {
    DialogScript script({ChooseFile(folder), Reply(wxID_OK)});
    Menu(id);
    ASSERT_EQ(script.seen.size(), 2u) << id;
    EXPECT_EQ(script.seen[1].caption, "Velmor Personal Wordbench");
    EXPECT_TRUE(script.seen[1].message.StartsWith("Failed to export to out.txt: ")) << script.seen[1].message;
    EXPECT_TRUE(script.seen[1].style & wxICON_ERROR);
    // No toast may claim success after the error box.
    EXPECT_EQ(ToastText(), "");
  }
}

TEST_F(FileCommands, DeleteAllNeedsTwoYesAndReimportSummary) {
  OpenWithWords();
  {
    // Declining the first question must end the command before the second.
    DialogScript script({Reply(wxID_NO)});
    Menu(Frame::kDeleteAllDictionaryData);
    EXPECT_EQ(script.seen.size(), 1u);  // no second question
  }
  EXPECT_EQ(Store().getWordCount(100), 3);
  {
    DialogScript script({Reply(wxID_YES), Reply(wxID_YES)});
    Menu(Frame::kDeleteAllDictionaryData);
    ASSERT_EQ(script.seen.size(), 2u);
    EXPECT_EQ(script.seen[0].caption, "Delete Dictionary Data");
    EXPECT_TRUE(script.seen[0].style & wxICON_WARNING);
    EXPECT_TRUE(script.seen[0].style & wxNO_DEFAULT);
    EXPECT_EQ(script.seen[1].message, "One more chance to change your mind. Are you sure you want to delete?");
  }
  EXPECT_EQ(ToastText(), "All dictionary data deleted!");
  WaitForPage();
  // The store stays empty after the deletion; the system words come back through the command
  // below.
  EXPECT_EQ(Status(), "Showing 0 items of 0");

  Menu(Frame::kReimportSystemWords);
  WaitForPage();
  // The summary may be set after the page has arrived, so waiting for the page alone is not
  // enough.
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return Status().StartsWith("Imported "); }));
  EXPECT_EQ(Status(), "Imported 6 shortcuts, 6 annotations and 4 blacklist words");
  EXPECT_FALSE(Rows().empty());
}

}  // namespace
}  // namespace velmor::wordbench::testing
