#include <gtest/gtest.h>

#include "apps/wordbench/model/DropRules.h"
#include "apps/wordbench/model/ImportJobs.h"
#include "apps/wordbench/tests/store_test_support.h"
#include "testing/test_support.h"

namespace velmor::wordbench::testing {
namespace {

using namespace velmor::wordbench;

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
  const Completion added = CompletionOf(CountOutcome{3, "words added", ""});
  EXPECT_EQ(added.message, L"3 words added");
  EXPECT_TRUE(added.refresh);
  EXPECT_FALSE(added.failed);
  for (int count : {0, -1}) {
    const Completion none = CompletionOf(CountOutcome{count, "words extracted", ""});
    EXPECT_EQ(none.message, L"No data was extracted");
    EXPECT_FALSE(none.refresh);
  }
  const Completion failed = CompletionOf(CountOutcome{0, "annotations added", "Unable to open file: /x.txt"});
  EXPECT_EQ(failed.message, L"Import failed: Unable to open file: /x.txt");
  EXPECT_TRUE(failed.failed);

  const Completion imported = CompletionOf(DataImportOutcome{"words.data", true, ""});
  EXPECT_EQ(imported.message, L"Dictionary data successfully imported from words.data");
  EXPECT_TRUE(imported.refresh);
  const Completion notImported = CompletionOf(DataImportOutcome{"words.data", false, ""});
  EXPECT_EQ(notImported.message,
            L"Dictionary data could not be imported from words.data. Your words were left unchanged.");
  EXPECT_TRUE(notImported.failed);
  EXPECT_FALSE(notImported.refresh);
}

class ImportJobs : public StoreTest {};

TEST_F(ImportJobs, DataFileRoundTripMergeAndReplace) {
  AddWords(m_store, TamilWords(3));
  const std::string scrambled = TestPath("words.data");
  const std::string plain = TestPath("words.json");
  ASSERT_TRUE(m_store.exportDatabaseToJson(scrambled, true));
  ASSERT_TRUE(m_store.exportDatabaseToJson(plain, false));
  EXPECT_EQ(ReadTestFile(plain).front(), '{');

  // Replace: the store holds exactly the file's words.
  ASSERT_GT(m_store.addWord(W("அம்மா"), std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0);
  DataImportOutcome outcome = RunDataImport(m_store, scrambled, /*merge=*/false);
  EXPECT_TRUE(outcome.imported);
  EXPECT_EQ(outcome.fileName, "words.data");
  EXPECT_EQ(m_store.getWordCount(100), 3);
  // Merge of the plain file keeps what is there.
  ASSERT_GT(m_store.addWord(W("அம்மா"), std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0);
  EXPECT_TRUE(RunDataImport(m_store, plain, /*merge=*/true).imported);
  EXPECT_EQ(m_store.getWordCount(100), 4);
}

TEST_F(ImportJobs, FailedReplaceLeavesTheWords) {
  AddWords(m_store, TamilWords(5));
  const std::string plainJson = TestPath("plain.json");
  ASSERT_TRUE(m_store.exportDatabaseToJson(plainJson, false));
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"corrupt.data", "this is no dictionary data"},
      {"truncated.json", ReadTestFile(plainJson).substr(0, 40)},
      {"words.JSON", ReadTestFile(plainJson)},  // capitals: read as scrambled, which it is not
      {"empty.data", ""},
  };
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
  EXPECT_EQ(RunWordExtraction(m_store, WriteTestFile("story.txt", text)).count, 3);
  const CountOutcome capitals = RunWordExtraction(m_store, WriteTestFile("story.TXT", "தம்பி தங்கை"));
  EXPECT_EQ(capitals.count, 0);
  EXPECT_EQ(capitals.noun, "words extracted");
  EXPECT_EQ(m_store.getWordCount(100), 3);  // no store call for an unknown extension
  EXPECT_EQ(RunWordExtraction(m_store, WriteTestFile("bad.docx", "not a zip")).count, 0);
}

TEST_F(ImportJobs, AnnotationsAndWordListErrorsAreCaught) {
  const CountOutcome missing = RunAnnotationsImport(m_store, TestPath("missing.txt"));
  EXPECT_EQ(missing.count, 0);
  EXPECT_NE(missing.error.find("Unable to open file: "), std::string::npos) << missing.error;
  EXPECT_EQ(RunWordListImport(m_store, TestPath("missing.txt")).count, -1);

  const CountOutcome annotations =
      RunAnnotationsImport(m_store, WriteTestFile("notes.txt", "# annotations\nஅம்மா : mother\nவீடு : house\n"));
  EXPECT_EQ(annotations.count, 2);
  EXPECT_EQ(annotations.noun, "annotations added");
  const CountOutcome words = RunWordListImport(
      m_store, WriteTestFile("list.txt",
                             "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n\"தம்பி\",\"தம\",\"\",0\n"
                             "\"அக்கா\",\"\",\"sister\",0\n\"hello\",\"\",\"\",0\n"));
  EXPECT_EQ(words.count, 2);
  EXPECT_EQ(words.noun, "words added");
}

TEST(DropRules, KindByExtension) {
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
