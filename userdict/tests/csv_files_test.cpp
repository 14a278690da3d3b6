#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/captured_log.h"
#include "testing/child_program.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "userdict/CsvFormat.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

class CsvFiles : public StoreTest {
 protected:
  // A small store: a word with shortcut and annotation, a plain word, an
  // emoji entry, a phrase holding quotes and a comma, and a protected word.
  void fill() {
    ASSERT_GT(m_store.addSingleWord(L"அம்மா", L"அம", 1, 0, L"mother", 0), 0);
    ASSERT_GT(m_store.addSingleWord(L"ஆ", kNone, 1, 0, kNone, 0), 0);
    ASSERT_GT(m_store.addSingleWord(L"😀", L"சிரி", 1, 0, kNone, 1), 0);
    ASSERT_GT(m_store.addSingleWord(L"say \"hi\", ok", L"சொல்", 1, 0, L"a \"quoted\", text", 0), 0);
    ASSERT_GT(m_store.addSingleWord(L"வீடு", kNone, 2, 0, L"house", 0), 0);
  }
  std::string csvPath(const std::string& name = "words.csv") { return TestFile(name); }
};

TEST_F(CsvFiles, ExportWritesEveryWordQuotedInByteOrder) {
  fill();
  velmor::testing::CapturedLog err;
  EXPECT_EQ(m_store.exportWordsToCSVFile(csvPath()), 5);
  EXPECT_EQ(err.Problems(), "");
  EXPECT_EQ(ReadFile(csvPath()), U8(L"\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n"
                                    L"\"say \"\"hi\"\", ok\",\"சொல்\",\"a \"\"quoted\"\", text\",0\n"
                                    L"\"அம்மா\",\"அம\",\"mother\",0\n"
                                    L"\"ஆ\",\"\",\"\",0\n"
                                    L"\"வீடு\",\"\",\"house\",0\n"
                                    L"\"😀\",\"சிரி\",\"\",1\n"));
}

TEST_F(CsvFiles, ExportReadBackGivesTheSameList) {
  fill();
  ASSERT_EQ(m_store.exportWordsToCSVFile(csvPath()), 5);
  QuorinUserDictionary second;
  ASSERT_TRUE(second.initialize(TestFile("second.data")));
  velmor::testing::CapturedLog out;
  EXPECT_EQ(second.importWordsFromCSVFile(csvPath()), 5);
  EXPECT_EQ(out.Notes(), "Import completed: 5 words imported, 0 words dropped.\n");
  ASSERT_EQ(second.exportWordsToCSVFile(csvPath("again.csv")), 5);
  EXPECT_EQ(ReadFile(csvPath("again.csv")), ReadFile(csvPath()));
  // Every row comes back at the user level, protected words included.
  RawDb secondRaw(TestFile("second.data"));
  EXPECT_EQ(secondRaw.integer("SELECT COUNT(*) FROM words WHERE keep = 1"), 5);
}

TEST_F(CsvFiles, ExportFailures) {
  velmor::testing::CapturedLog err;
  EXPECT_EQ(m_store.exportWordsToCSVFile((TestRoot() / "missing" / "words.csv").string()), -1);
  EXPECT_EQ(err.Problems(), "Failed to open CSV file for writing.\n");
  QuorinUserDictionary closed;
  velmor::testing::CapturedLog err2;
  EXPECT_EQ(closed.exportWordsToCSVFile(csvPath()), -1);
  EXPECT_EQ(err2.Problems(), "Failed to prepare statement: no database connection\n");
}

TEST(CsvFormat, RecordsAndFields) {
  const struct {
    std::string bytes;
    std::vector<std::vector<std::string>> records;
  } cases[] = {
      {"\"a\",\"b,c\",\"\",0\n", {{"a", "b,c", "", "0"}}},
      {"\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},  // CRLF ends a record
      {"\"x\r\",y", {{"x\r", "y"}}},                 // a quoted CR is data
      {"\"two\nlines\",x\nnext\n", {{"two\nlines", "x"}, {"next"}}},
      {"a,,\n\n\nb", {{"a", "", ""}, {"b"}}},               // empty lines are no records
      {"ab\"c,d\n", {{"ab\"c", "d"}}},                      // a quote inside a bare field is data
      {"\"open,x\nnext,y\n", {{"open,x"}, {"next", "y"}}},  // an unclosed quote ends with its line
      {"\"q\"tail,z", {{"qtail", "z"}}},
  };
  for (const auto& c : cases) {
    const std::vector<CsvRecord> records = parseCsvRecords(c.bytes);
    std::vector<std::vector<std::string>> fields;
    for (const CsvRecord& r : records) fields.push_back(r.fields);
    EXPECT_EQ(fields, c.records) << c.bytes;
  }
  const std::vector<CsvRecord> lines = parseCsvRecords("h\n\"a\nb\",1\nc\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].line, 2u);
  EXPECT_EQ(lines[2].line, 4u);
  EXPECT_EQ(lines[1].text, "\"a\nb\",1");
}

// Every line opens a quoted field that no later quote closes: each record
// ends with its line (read in one pass over the file, however long).
TEST(CsvFormat, QuotesLeftOpenOnEveryLine) {
  std::string bytes = "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n";
  const size_t lines = 40000;  // 280 kB
  for (size_t i = 0; i < lines; ++i) bytes += "a\",\"\"\"\n";
  const std::vector<CsvRecord> records = parseCsvRecords(bytes);
  ASSERT_EQ(records.size(), lines + 1);
  for (size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].line, i + 1);
    ASSERT_EQ(records[i].text, "a\",\"\"\"");
    ASSERT_EQ(records[i].fields, (std::vector<std::string>{"a\"", "\""}));
  }
  // A quote that closes on the last line makes the first record run to it.
  const std::vector<CsvRecord> closed = parseCsvRecords("h\n\"a\n\"\"b\n\",c\n");
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1].fields, (std::vector<std::string>{"a\n\"b\n", "c"}));
}

TEST_F(CsvFiles, ImportOfLinesThatLeaveTheirQuoteOpen) {
  // Each word's annotation field opens a quote and never closes it: the
  // annotation is the one doubled quote, and every word is added.
  const std::wstring letters = L"கசடதபற";
  std::string bytes = "h\n";
  std::vector<std::string> words;
  for (wchar_t a : letters) {
    for (wchar_t b : letters) {
      words.push_back(U8(std::wstring{a, b, L'ம', L'்'}));
      bytes += "\"" + words.back() + "\",,\"\"\"\n";
    }
  }
  WriteFile(csvPath(), bytes);
  velmor::testing::CapturedLog out;
  EXPECT_EQ(m_store.importWordsFromCSVFile(csvPath()), static_cast<int>(words.size()));
  EXPECT_EQ(out.Notes(), "Import completed: 36 words imported, 0 words dropped.\n");
  std::sort(words.begin(), words.end());
  EXPECT_EQ(raw().column("SELECT word FROM words ORDER BY word"), words);
  EXPECT_EQ(raw().column("SELECT DISTINCT annotation FROM annotations"), std::vector<std::string>{"\""});
}

TEST_F(CsvFiles, ImportCountsOnlyAcceptedWordsAndNamesTheRest) {
  WriteFile(csvPath(), U8(L"anything, even \"unbalanced\n"
                          L"அப்பா,,,\n"
                          L"\n"
                          L",அ,x,0\n"                  // no word: dropped silently
                          L"hello,,,0\n"               // not Tamil, no shortcut: refused
                          L"கடல்,\"கட\",sea,  +1xyz\n"  // sign and trailing text around the value
                          L"மலை,,,abc\n"               // emoji value that is no number
                          L"நதி\r\n"));
  velmor::testing::CapturedLog log;
  EXPECT_EQ(m_store.importWordsFromCSVFile(csvPath()), 4);
  EXPECT_EQ(log.Problems(), "Failed to add word: line 5\nInvalid emoji value for word: line 7\n");
  // (The refused word's own look-up writes a line of its own first.)
  const std::string progress = log.Notes();
  const std::string summary = "Import completed: 4 words imported, 2 words dropped.\n";
  EXPECT_EQ(progress.substr(progress.size() - std::min(progress.size(), summary.size())), summary);
  EXPECT_EQ(raw().column("SELECT word || '/' || COALESCE(shortcut, '') || '/' || emoji || '/' || keep FROM words "
                         "ORDER BY word"),
            (std::vector<std::string>{U8(L"அப்பா//0/1"), U8(L"கடல்/கட/1/1"), U8(L"நதி//0/1"), U8(L"மலை//0/1")}));
  EXPECT_EQ(raw().text("SELECT annotation FROM annotations"), "sea");
}

TEST_F(CsvFiles, ImportShowsWordsOnlyWhileDebugging) {
  WriteFile(csvPath(), "h\nhello,,,0\n");
  velmor::testing::CapturedLog log(/*debug=*/true);
  EXPECT_EQ(m_store.importWordsFromCSVFile(csvPath()), 0);
  EXPECT_EQ(log.Problems(), "Failed to add word: hello\n");
}

TEST_F(CsvFiles, ImportOfAMissingFile) {
  velmor::testing::CapturedLog err;
  EXPECT_EQ(m_store.importWordsFromCSVFile(csvPath("nothing.csv")), -1);
  EXPECT_EQ(err.Problems(), "Failed to open CSV file for reading: " + csvPath("nothing.csv") + "\n");
}

TEST_F(CsvFiles, ImportGoesOnAfterALineThatIsNotUtf8) {
  WriteFile(csvPath(), "h\n\xff\xfe,,,0\n" + U8(L"மலை") + "\n");
  velmor::testing::CapturedLog log;
  EXPECT_EQ(m_store.importWordsFromCSVFile(csvPath()), 1);
  EXPECT_EQ(log.Problems(), "Error processing line: line 2\nException: wstring_convert: from_bytes error\n");
  EXPECT_EQ(log.Notes(), "Import completed: 1 words imported, 1 words dropped.\n");
}

// The report tells the words that were new apart from rows that only met a
// word already stored.
TEST_F(CsvFiles, ImportReportsWhichWordsWereNew) {
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", kNone, 1, 0, kNone, 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"ஆடு", kNone, 0, 0, kNone, 0), 0);
  WriteFile(csvPath(), U8(L"h\nஅம்மா,,,0\nஆடு,,,0\nஇலை,,,0\nhello,,,0\n"));
  QuorinUserDictionary::CsvImportReport report;
  velmor::testing::CapturedLog quiet;
  EXPECT_EQ(m_store.importWordsFromCSVFile(csvPath(), &report), 3);
  EXPECT_EQ(report.added, 3);
  EXPECT_EQ(report.newWords, 1);
  EXPECT_EQ(report.dropped, 1);
}

// The limit of 2,000 user words holds with the count kept through the
// import: a learned word raised to the user level counts, an emoji does not,
// a word already stored is never refused; the words are counted once per
// import, not once per row.
TEST_F(CsvFiles, ImportCountsTheUsersWordsOncePerImport) {
  raw().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1997) INSERT INTO words (word, "
      "consonants, frequency, last_used, keep, emoji) SELECT 'u' || i, '', 1, 0, 1, 0 FROM n;");
  ASSERT_GT(m_store.addSingleWord(L"ஆடு", kNone, 0, 0, kNone, 0), 0);  // learned
  WriteFile(csvPath(), U8(L"h\n"
                          L"ஆடு,,,0\n"        // learned, now the user's: 1998
                          L"😀,சிரி,,1\n"      // emoji: not counted
                          L"இலை,,,0\n"        // 1999
                          L"மலை,,,0\n"        // 2000
                          L"கடல்,,,0\n"        // refused: the limit
                          L"இலை,இலை,,0\n"));  // stored already: accepted
  int counts = 0;
  sqlite3_trace_v2(
      QuorinUserDictionaryTestAccess::connection(m_store), SQLITE_TRACE_STMT,
      [](unsigned, void* seen, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql != nullptr && std::string(sql).find("COUNT(*)") != std::string::npos) ++*static_cast<int*>(seen);
        return 0;
      },
      &counts);
  QuorinUserDictionary::CsvImportReport report;
  velmor::testing::CapturedLog log;
  EXPECT_EQ(m_store.importWordsFromCSVFile(csvPath(), &report), 5);
  sqlite3_trace_v2(QuorinUserDictionaryTestAccess::connection(m_store), 0, nullptr, nullptr);
  EXPECT_EQ(log.Problems(), "Failed to add word: line 6\n");
  EXPECT_EQ(report.newWords, 3);
  EXPECT_EQ(counts, 1);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words WHERE keep = 1 AND emoji = 0"), 2000);
  EXPECT_EQ(wordInteger("keep", L"கடல்"), -1);
}

// Rows of new words (header first), and the words.
std::string WordRows(int count, std::vector<std::string>* words) {
  const wchar_t letters[] = {L'க', L'ச', L'ட', L'த', L'ப', L'ம', L'ய', L'ர', L'ல', L'வ'};
  std::string bytes = "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n";
  for (int i = 0; i < count; ++i) {
    words->push_back(U8(std::wstring{letters[i / 100 % 10], letters[i / 10 % 10], letters[i % 10], L'ு'}));
    bytes += "\"" + words->back() + "\",,\"note\",0\n";
  }
  return bytes;
}

// Another program holds the write lock while the import runs (the store's
// own wait gives up at once here, as when the lock outlasts it): the import
// waits for the lock instead of dropping rows.
TEST_F(CsvFiles, ImportWaitsWhileAnotherProgramHoldsTheWriteLock) {
  std::vector<std::string> words;
  WriteFile(csvPath(), WordRows(30, &words));
  std::atomic<int> refusals{0};
  sqlite3_busy_handler(
      QuorinUserDictionaryTestAccess::connection(m_store),
      [](void* count, int) {
        ++*static_cast<std::atomic<int>*>(count);
        return 0;
      },
      &refusals);
  RawDb other(m_path);
  other.exec("BEGIN IMMEDIATE");
  int added = -1;
  velmor::testing::CapturedLog log;
  std::thread import([&] { added = m_store.importWordsFromCSVFile(csvPath()); });
  EXPECT_TRUE(velmor::testing::PollUntil([&] { return refusals >= 5; }, 60000));
  other.exec("COMMIT");
  import.join();
  EXPECT_EQ(log.Notes(), "Import completed: 30 words imported, 0 words dropped.\n");
  EXPECT_EQ(added, 30);
  std::sort(words.begin(), words.end());
  EXPECT_EQ(raw().column("SELECT word FROM words ORDER BY word"), words);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words WHERE frequency = 1"), 30);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM annotations"), 30);
}

// On a full disk the import stops at the first row it cannot write and says
// how many rows were not imported and why; the rows before it are stored,
// and once there is space again the file imports whole.
TEST(CsvFilesOnAFullDisk, ImportStopsAndSaysWhatWasNotImported) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    std::vector<std::string> words;
    const std::string csv = WriteTestFile("words.csv", WordRows(200, &words));
    const std::string path = (*folder / "kivrauser.data").string();
    QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(path));
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    QuorinUserDictionary::CsvImportReport report;
    velmor::testing::CapturedLog log;
    const int added = store.importWordsFromCSVFile(csv, &report);
    const std::string summary = log.Notes();
    EXPECT_NE(log.Problems().find("Import stopped at line "), std::string::npos);
    EXPECT_EQ(report.added, added);
    EXPECT_EQ(report.dropped, 0);
    EXPECT_GT(report.notImported, 0);
    EXPECT_EQ(report.added + report.notImported, 200);
    EXPECT_EQ(report.stopReason, "database or disk is full");
    EXPECT_EQ(summary, "Import completed: " + std::to_string(added) + " words imported, 0 words dropped. " +
                           std::to_string(report.notImported) + " words not imported: database or disk is full.\n");

    std::filesystem::remove(*folder / "filler");
    RawDb check(path);
    EXPECT_EQ(check.integer("SELECT COUNT(*) FROM words"), added);
    EXPECT_EQ(store.importWordsFromCSVFile(csv, &report), 200);
    EXPECT_EQ(report.notImported, 0);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(check.column("SELECT word FROM words ORDER BY word"), words);
    EXPECT_EQ(check.text("PRAGMA integrity_check"), "ok");
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(8192);
}

}  // namespace
}  // namespace velmor::userdict::testing
