/*
 * Checks the work behind the editor's imports without opening a window. The Run functions read one
 * file into a store and give back an outcome, and CompletionOf turns that outcome into the message
 * and the refresh, failed and alert flags that the window acts on. Some cases build an outcome by
 * hand to pin the wording; the ImportJobs cases write a small file, run it against the fixture's
 * m_store and then look at both the outcome and the store. The full-disk case opens a store of its
 * own in a small folder, and the last case covers how a dropped file is sorted by its extension
 * and, for text files, its content.
 */
#include <gtest/gtest.h>

#include "apps/wordbench/model/DropRules.h"
#include "apps/wordbench/model/ImportJobs.h"
#include "apps/wordbench/tests/store_test_support.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"

namespace velmor::wordbench::testing {
namespace {

using namespace velmor::wordbench;

// The extension is what follows the last dot of the whole path, with its case kept, and the name
// is what follows the last slash. A dot in a folder name therefore counts: "/home/u/a.b/words"
// gives "b/words", which matches no known type. A path without a dot comes back whole as its own
// extension.
TEST(ImportPaths, ExtensionAndFileName) {
  const struct {
    const char* path;
    const char* extension;
    const char* name;
  } cases[] = {
      {"/home/u/words.json", "json", "words.json"}, {"/home/u/words.JSON", "JSON", "words.JSON"},
      {"/home/u/a.b/words", "b/words", "words"},    {"words", "words", "words"},
      {"/tmp/x.tar.docx", "docx", "x.tar.docx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
  }
}

TEST(Completions, MessagesOfTheJobs) {
  const Completion added = CompletionOf(CountOutcome{.count = 3, .noun = "words added"});
  EXPECT_EQ(added.message, L"3 words added");
  EXPECT_TRUE(added.refresh);
  EXPECT_FALSE(added.failed);
  // Zero and a negative count read the same to the user; -1 is what RunWordListImport returns for
  // a list it cannot open.
  for (int count : {0, -1}) {
    const Completion none = CompletionOf(CountOutcome{.count = count, .noun = "words extracted"});
    EXPECT_EQ(none.message, L"No data was extracted");
    EXPECT_FALSE(none.refresh);
  }
  // The word-list import names every row that did not add a word.
  const struct {
    // Fields left out of an initializer keep their defaults, so a row that names no count expects
    // a message without the "words added" part. Rows already stored still ask for a refresh, while
    // a result of refused rows alone does not. A stop reason sets all three flags.
    CountOutcome outcome;
    const wchar_t* message;
    bool refresh, failed, alert;
  } wordLists[] = {
      {{.count = 1, .noun = "words added", .alreadyStored = 5},
       L"1 words added, 5 already in the list",
       true,
       false,
       false},
      {{.noun = "words added", .alreadyStored = 6}, L"6 already in the list", true, false, false},
      {{.count = 2, .noun = "words added", .refused = 3},
       L"2 words added, 3 rows could not be added",
       true,
       false,
       false},
      {{.noun = "words added", .refused = 2}, L"2 rows could not be added", false, false, false},
      {{.count = 56, .noun = "words added", .notImported = 1444, .stopReason = "database or disk is full"},
       L"56 words added, 1444 rows not imported: database or disk is full",
       true,
       true,
       true},
  };
  for (const auto& c : wordLists) {
    const Completion completion = CompletionOf(c.outcome);
    EXPECT_EQ(completion.message, c.message);
    EXPECT_EQ(completion.refresh, c.refresh) << U8(c.message);
    EXPECT_EQ(completion.failed, c.failed) << U8(c.message);
    EXPECT_EQ(completion.alert, c.alert) << U8(c.message);
  }
  // An error text decides the message and marks the job as failed, where a plain count of zero
  // would have said that no data was extracted.
  const Completion failed =
      CompletionOf(CountOutcome{.noun = "annotations added", .error = "Unable to open file: /x.txt"});
  EXPECT_EQ(failed.message, L"Import failed: Unable to open file: /x.txt");
  EXPECT_TRUE(failed.failed);

  const Completion imported = CompletionOf(DataImportOutcome{"words.data", true, ""});
  EXPECT_EQ(imported.message, L"Dictionary data successfully imported from words.data");
  EXPECT_TRUE(imported.refresh);
  // The error text is empty here, so the imported flag alone must make this a failure, and the
  // message has to promise that the words are unchanged.
  const Completion notImported = CompletionOf(DataImportOutcome{"words.data", false, ""});
  EXPECT_EQ(notImported.message,
            L"Dictionary data could not be imported from words.data. Your words were left unchanged.");
  EXPECT_TRUE(notImported.failed);
  EXPECT_FALSE(notImported.refresh);
}

class ImportJobs : public StoreTest {};

TEST_F(ImportJobs, DataFileRoundTripMergeAndReplace) {
  AddWords(m_store, TamilWords(3));
  // The two exports differ in the second argument, scrambled or plain, and carry the extension by
  // which the import later chooses how to read them. The plain one must start with a brace, as
  // JSON does.
  const std::string scrambled = TestPath("words.data");
  const std::string plain = TestPath("words.json");
  ASSERT_TRUE(m_store.exportDatabaseToJson(scrambled, true));
  ASSERT_TRUE(m_store.exportDatabaseToJson(plain, false));
  EXPECT_EQ(ReadTestFile(plain).front(), '{');

  // Replace: the store holds exactly the file's words.
  ASSERT_GT(m_store.addWord(W("அம்மா"), std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0);
  // The store holds four words at this point, the three exported ones and the one just added. A
  // replace must bring it back to three, so the added word has to go.
  DataImportOutcome outcome = RunDataImport(m_store, scrambled, /*merge=*/false);
  EXPECT_TRUE(outcome.imported);
  EXPECT_EQ(outcome.fileName, "words.data");
  EXPECT_EQ(m_store.getWordCount(100), 3);
  // Merge of the plain file keeps what is there.
  ASSERT_GT(m_store.addWord(W("அம்மா"), std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0);
  // The added word is back, and the file's three are already stored. The merge must give 4:
  // duplicates do not count twice (7), and the word missing from the file is not dropped (3).
  EXPECT_TRUE(RunDataImport(m_store, plain, /*merge=*/true).imported);
  EXPECT_EQ(m_store.getWordCount(100), 4);
}

TEST_F(ImportJobs, FailedReplaceLeavesTheWords) {
  AddWords(m_store, TamilWords(5));
  const std::string plainJson = TestPath("plain.json");
  ASSERT_TRUE(m_store.exportDatabaseToJson(plainJson, false));
  const struct {
    const char* name;
    // The bytes are written as they stand. The truncated file is the first 40 bytes of a good
    // export, so it starts like valid data and breaks off in the middle.
    std::string bytes;
  } bad[] = {
      {"corrupt.data", "this is no dictionary data"},
      {"truncated.json", ReadTestFile(plainJson).substr(0, 40)},
      {"words.JSON", ReadTestFile(plainJson)},  // capitals: read as scrambled, which it is not
      {"empty.data", ""},
  };
  // All the files run against the same five words with merge off. A replace that emptied the store
  // before it knew the file was readable would show up here as a count other than 5.
  for (const auto& file : bad) {
    const DataImportOutcome outcome = RunDataImport(m_store, WriteTestFile(file.name, file.bytes), /*merge=*/false);
    EXPECT_FALSE(outcome.imported) << file.name;
    EXPECT_EQ(m_store.getWordCount(100), 5) << file.name;
    EXPECT_EQ(CompletionOf(outcome).message, W(std::string("Dictionary data could not be imported from ") + file.name +
                                               ". Your words were left unchanged."));
  }
  EXPECT_FALSE(RunDataImport(m_store, TestPath("missing.data"), false).imported);
  EXPECT_EQ(m_store.getWordCount(100), 5);
}

TEST_F(ImportJobs, WordExtractionByExtension) {
  const std::string text = "அம்மா அப்பா. அம்மா வீடு";
  // The text has four words, one of them twice, so three are stored; the full stop does not become
  // part of a word.
  EXPECT_EQ(RunWordExtraction(m_store, WriteTestFile("story.txt", text)).count, 3);
  // Extensions are matched with their case, so "TXT" is unknown and the two new words in this file
  // must not reach the store.
  const CountOutcome capitals = RunWordExtraction(m_store, WriteTestFile("story.TXT", "தம்பி தங்கை"));
  EXPECT_EQ(capitals.count, 0);
  EXPECT_EQ(capitals.noun, "words extracted");
  EXPECT_EQ(m_store.getWordCount(100), 3);  // no store call for an unknown extension
  // A .docx that cannot be unpacked ends as a count of zero, not as an exception out of the job.
  EXPECT_EQ(RunWordExtraction(m_store, WriteTestFile("bad.docx", "not a zip")).count, 0);
}

TEST_F(ImportJobs, AnnotationsAndWordListErrorsAreCaught) {
  // The two imports report a missing file differently: annotations give a count of 0 with an error
  // text, the word list gives a count of -1. CompletionOf has to cope with both.
  const CountOutcome missing = RunAnnotationsImport(m_store, TestPath("missing.txt"));
  EXPECT_EQ(missing.count, 0);
  EXPECT_NE(missing.error.find("Unable to open file: "), std::string::npos) << missing.error;
  EXPECT_EQ(RunWordListImport(m_store, TestPath("missing.txt")).count, -1);

  // The first line marks the file as annotations and is not counted; the two lines with a colon
  // are.
  const CountOutcome annotations =
      RunAnnotationsImport(m_store, WriteTestFile("notes.txt", "# annotations\nஅம்மா : mother\nவீடு : house\n"));
  EXPECT_EQ(annotations.count, 2);
  EXPECT_EQ(annotations.noun, "annotations added");
  // Three rows follow the heading. The two Tamil words are added and "hello" is refused, which
  // CompletionOf would word as "2 words added, 1 rows could not be added".
  const CountOutcome words = RunWordListImport(
      m_store, WriteTestFile("list.txt",
                             "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n\"தம்பி\",\"தம\",\"\",0\n"
                             "\"அக்கா\",\"\",\"sister\",0\n\"hello\",\"\",\"\",0\n"));
  EXPECT_EQ(words.count, 2);
  EXPECT_EQ(words.noun, "words added");
  EXPECT_EQ(words.refused, 1);
}

// Only the words that were new count as added; rows that met a stored word
// are said apart.
TEST_F(ImportJobs, WordListImportCountsTheWordsActuallyAdded) {
  const std::vector<std::wstring> words = TamilWords(6);
  // The first five of the six words are stored beforehand and the file lists all six, so one row
  // is new and five meet a stored word.
  AddWords(m_store, {words.begin(), words.begin() + 5});
  std::string csv = "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n";
  for (const std::wstring& word : words) csv += "\"" + U8(word) + "\",,,0\n";
  const CountOutcome outcome = RunWordListImport(m_store, WriteTestFile("list.txt", csv));
  EXPECT_EQ(outcome.count, 1);
  EXPECT_EQ(outcome.alreadyStored, 5);
  EXPECT_EQ(CompletionOf(outcome).message, L"1 words added, 5 already in the list");
}

// On a full disk the import stops; the window is told how many rows were not
// imported and why, in a box.
TEST(ImportJobsOnAFullDisk, WordListRowsNotImportedAreTold) {
  // Without a small-disk folder the checks are skipped and the last line has the test run on such
  // a disk. With one they run here, and the return below keeps the test from starting itself
  // again.
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    std::string csv = "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n";
    for (const std::wstring& word : TamilWords(300)) csv += "\"" + U8(word) + "\",,\"note\",0\n";
    const std::string list = WriteTestFile("list.txt", csv);
    userdict::QuorinUserDictionary store;
    // The order matters: the store is opened while there is still room, and the disk is filled
    // afterwards, so that it is the import that runs out of space and not the opening.
    ASSERT_TRUE(store.initialize((*folder / "kivrauser.data").string()));
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    const CountOutcome outcome = RunWordListImport(store, list);
    EXPECT_GT(outcome.notImported, 0);
    // How many rows still fit is not fixed, so the test asks only that none is lost: with 56
    // added, for example, 244 must be reported as not imported.
    EXPECT_EQ(outcome.count + outcome.notImported, 300);
    const Completion completion = CompletionOf(outcome);
    EXPECT_TRUE(completion.alert);
    EXPECT_NE(
        completion.message.find(std::to_wstring(outcome.notImported) + L" rows not imported: database or disk is full"),
        std::wstring::npos)
        << U8(completion.message);
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(8192);
}

TEST(DropRules, KindByExtension) {
  // Text files are told apart by their content, so these two must exist on disk. The paths under
  // /x are judged by their extension alone, again with its case: "TXT" is unsupported although
  // "txt" is a document.
  const std::string annotations = WriteTestFile("notes.txt", "#annotations\nஅம்மா : mother\n");
  const std::string story = WriteTestFile("story.txt", "அம்மா அப்பா\n");
  const struct {
    std::string path;
    DropKind kind;
  } cases[] = {
      {annotations, DropKind::Annotations},
      {story, DropKind::WordDocument},
      {TestPath("missing.txt"), DropKind::WordDocument},  // unreadable: no annotations file
      {"/x/letter.docx", DropKind::WordDocument},
      {"/x/words.data", DropKind::DictionaryData},
      {"/x/words.json", DropKind::DictionaryData},
      {"/x/story.TXT", DropKind::Unsupported},
      {"/x/list.csv", DropKind::Unsupported},
      {"/x/README", DropKind::Unsupported},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyDrop(c.path), c.kind) << c.path;
  EXPECT_EQ(AnnotationsDropMessage(2, L"notes.txt"), L"2 annotations were imported from notes.txt!");
  EXPECT_EQ(AnnotationsDropMessage(0, L"notes.txt"),
            L"NO supported annotations found in notes.txt. None were imported!");
  EXPECT_EQ(UnsupportedFileMessage(L"list.csv"),
            L"Unsupported file type: list.csv. Only Word documents (.docx), Text files (.txt) and Kivra Dictionary "
            L"Data files (.data) are supported.");
}

}  // namespace
}  // namespace velmor::wordbench::testing
