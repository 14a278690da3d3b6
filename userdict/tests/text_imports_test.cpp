#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

using velmor::testing::SourceDir;

class TextImports : public StoreTest {
 protected:
  std::string file(const std::wstring& text, const std::string& name = "list.txt") {
    return WriteTestFile(name, U8(text));
  }
  std::vector<std::string> rows(const std::string& sql) { return raw().column(sql); }
};

TEST_F(TextImports, ShortcutLinesAndTheirSkipRules) {
  const std::string path = file(
      L"# shortcut,word,flag\n"
      L"\n"
      L"வண,வணக்கம்,0\n"
      L" சிரி , 😀 , 1 , ignored\r\n"  // fields trimmed, a fourth field ignored
      L"ab,வணக்கம்,0\n"                 // Latin shortcut
      L"நன்,நன்றி,2\n"                  // flag neither 0 nor 1
      L"நன்,நன்றி\n"                    // two fields
      L"நன்,நன்றி,\n"                   // empty third field
      L" ,நன்றி,0\n"                   // empty shortcut
      L"நன்,,0\n"                      // empty word
      L"இர,இரவு வணக்கம்,0\n"            // a phrase behind a shortcut
      L"வண,வேறு,0\n");                // shortcut already held: refused, not counted
  velmor::testing::CapturedLog out;
  EXPECT_EQ(m_store.importShortcutsFromTextFile(path), 3);
  EXPECT_EQ(out.Notes(), "Processed 12 lines. Successfully imported 3 shortcuts.\n");
  EXPECT_EQ(rows("SELECT word || '/' || shortcut || '/' || emoji || '/' || keep FROM words ORDER BY word"),
            (std::vector<std::string>{U8(L"இரவு வணக்கம்/இர/0/1"), U8(L"வணக்கம்/வண/0/1"), U8(L"😀/சிரி/1/1")}));

  // A second import says the store is not empty and goes on.
  velmor::testing::CapturedLog again;
  EXPECT_EQ(m_store.importShortcutsFromTextFile(file(L"நன்,நன்றி,0", "more.txt")), 1);
  EXPECT_EQ(again.Notes(), "Database is not empty.\nProcessed 1 lines. Successfully imported 1 shortcuts.\n");
}

TEST_F(TextImports, AnnotationLines) {
  // A phrase and an emoji entry, stored with their shortcuts.
  ASSERT_GT(m_store.addSingleWord(L"இரவு வணக்கம்", L"இர", 1, 0, kNone, 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"😀", L"சிரி", 1, 0, kNone, 1), 0);
  const std::string path = file(
      L"\uFEFFஅம்மா : mother\n"  // a byte-order mark before the first line is no part of the word
      L"# annotations\n"
      L"அப்பா: good father\n"        // the words keep their space
      L"வீடு : a:b, 42 \"x\" (y)\n"  // split at the first colon; digits and punctuation stay
      L"மரம் :\ttree\t \r\n"         // white space and a Windows line end trimmed
      L"கடல் : 123\n"
      L"நதி : ஆறு\tflows\x01!\n"    // a tab keeps words apart; other control characters go
      L"மழை : \uFEFF😀\uFEFF\n"      // U+FEFF is kept
      L"இரவு வணக்கம் : good night\n"  // stored words as written, whatever their script
      L"😀 : smile\n"
      L"abcமலை : hill\n"  // neither stored nor a Tamil word: not imported
      L"hello : world\n"
      L"no colon at all\n"
      L": nothing\n"
      L"பூ :  \t\n"              // nothing left of the annotation
      L" # not a comment : x\n"  // comments are tested before trimming
      L"\uFEFFபால் : milk\n");    // a U+FEFF of a later line is part of its word
  velmor::testing::CapturedLog out;
  EXPECT_EQ(m_store.importAnnotationsFromTextFile(path), 9);
  EXPECT_EQ(out.Notes(), "Processed 16 lines. Successfully imported 9 annotations.\n");
  EXPECT_EQ(rows("SELECT w.word || '=' || a.annotation || '/' || w.keep FROM words w JOIN annotations a ON "
                 "a.word_id = w.id ORDER BY w.word"),
            (std::vector<std::string>{U8(L"அப்பா=good father/2"), U8(L"அம்மா=mother/2"), U8(L"இரவு வணக்கம்=good night/1"),
                                      U8(L"கடல்=123/2"), U8(L"நதி=ஆறு flows!/2"), U8(L"மரம்=tree/2"),
                                      U8(L"மழை=\uFEFF😀\uFEFF/2"), U8(L"வீடு=a:b, 42 \"x\" (y)/2"), U8(L"😀=smile/1")}));
  EXPECT_EQ(wordInteger("emoji", L"😀"), 1);

  // A later file replaces an annotation.
  velmor::testing::CapturedLog out2;
  EXPECT_EQ(m_store.importAnnotationsFromTextFile(file(L"அம்மா : mom", "more.txt")), 1);
  out2.Notes();
  EXPECT_EQ(raw().text("SELECT annotation FROM annotations a JOIN words w ON w.id = a.word_id WHERE w.word = '" +
                       U8(L"அம்மா") + "'"),
            "mom");
}

TEST_F(TextImports, AnnotationExport) {
  velmor::testing::CapturedLog out;
  ASSERT_EQ(m_store.importAnnotationsFromTextFile(file(L"வீடு : house\nஅம்மா : mother\n")), 2);
  ASSERT_GT(m_store.addSingleWord(L"கடல்", std::nullopt, 1, 0, std::nullopt, 0), 0);  // no annotation
  const std::string path = TestFile("out.txt");
  EXPECT_EQ(m_store.exportAnnotationsToTextFile(path), 2);
  EXPECT_EQ(out.Notes(),
            "Processed 2 lines. Successfully imported 2 annotations.\nExported 2 annotations to " + path + "\n");
  EXPECT_EQ(ReadFile(path), U8(L"# annotations\nஅம்மா : mother\nவீடு : house\n"));
  EXPECT_TRUE(QuorinUserDictionary::isAnnotationFile(path));

  const std::string missing = (TestRoot() / "no" / "out.txt").string();
  try {
    m_store.exportAnnotationsToTextFile(missing);
    ADD_FAILURE() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to open file for writing: " + missing);
  }
}

// Every annotation the store keeps is written as a line that reads back as
// the same word and annotation, in this store and, for Tamil words, in a
// fresh one; a word that no line can hold is left out and counted.
TEST_F(TextImports, AnnotationsExportReadsBackUnchanged) {
  const struct {
    std::wstring word;
    std::optional<std::wstring> shortcut;
    std::wstring annotation;
  } entries[] = {
      {L"வீடு", kNone, L"a small house"},
      {L"நீர்", kNone, L"H2O: water, \"pure\" #1 | 100%"},
      {L"பெற்றோர்", kNone, L"mother, father"},
      {L"அ", kNone, L":"},
      {L"ஆ", kNone, L"\uFEFF\uFEFF\uFEFF"},
      {L"இ", kNone, L" padded\t"},       // stored without the white space at its ends
      {L"ஈ", kNone, L"two\r\nlines\n"},  // stored as one line
      {L"இரவு வணக்கம்", L"இர", L"good night"},
      {L"😀\uFEFF", L"சிரி", L"\uFEFF😀"},
      {L"\uFEFFக", L"கா", L"x"},
      {L"a,\"b\"", L"கு", L"y"},
  };
  for (const auto& e : entries) ASSERT_GT(m_store.addSingleWord(e.word, e.shortcut, 1, 0, e.annotation, 0), 0);
  // Words that a line cannot hold: the import would read another word.
  const std::wstring leftOut[] = {L"a:b", L"#️⃣", L"x\ny", L" lead"};
  std::wstring shortcut = L"கொ";
  for (const std::wstring& word : leftOut) {
    shortcut += L"க";
    ASSERT_GT(m_store.addSingleWord(word, shortcut, 1, 0, L"z", 0), 0) << U8(word);
  }
  const std::string annotated =
      "SELECT w.word || '=' || a.annotation FROM words w JOIN annotations a ON a.word_id = w.id ORDER BY w.word";
  std::vector<std::string> stored = rows(annotated);
  EXPECT_EQ(raw().text("SELECT annotation FROM annotations a JOIN words w ON w.id = a.word_id WHERE w.word = '" +
                       U8(L"இ") + "'"),
            "padded");
  EXPECT_EQ(raw().text("SELECT annotation FROM annotations a JOIN words w ON w.id = a.word_id WHERE w.word = '" +
                       U8(L"ஈ") + "'"),
            "two lines");

  velmor::testing::CapturedLog out;
  const std::string path = TestFile("notes.txt");
  int notWritten = -1;
  EXPECT_EQ(m_store.exportAnnotationsToTextFile(path, &notWritten), 11);
  EXPECT_EQ(notWritten, 4);
  EXPECT_EQ(out.Notes(), "Exported 11 annotations to " + path + "\n");
  EXPECT_EQ(out.Problems(), "Left out 4 annotations whose words an annotations file cannot hold, or that are empty\n");

  // Into this store, with its annotations gone: every written one back.
  raw().exec("DELETE FROM annotations");
  EXPECT_EQ(m_store.importAnnotationsFromTextFile(path), 11);
  out.Notes();
  for (const std::wstring& word : leftOut) {
    stored.erase(std::find(stored.begin(), stored.end(), U8(word) + "=z"));
  }
  EXPECT_EQ(rows(annotated), stored);

  // Into a fresh store: the Tamil words, which the import may add.
  const std::string freshPath = TestFile("fresh.data");
  QuorinUserDictionary fresh;
  ASSERT_TRUE(fresh.initialize(freshPath));
  EXPECT_EQ(fresh.importAnnotationsFromTextFile(path), 7);
  out.Notes();
  std::vector<std::string> tamil;
  for (const std::string& row : stored) {
    if (isValidTamilWord(text::utf8ToWstring(row.substr(0, row.find('='))))) tamil.push_back(row);
  }
  EXPECT_EQ(RawDb(freshPath).column(annotated), tamil);
}

TEST_F(TextImports, BlacklistLines) {
  const std::string path = file(
      L"# entries\n"
      L"முட்டாள்\n"
      L"abcமடையன்xyz\n"  // Tamil letters kept wherever they stand
      L"hello\n"        // nothing Tamil: skipped
      L"சனியன் *\r\n"    // prefix entry after a space
      L"hello*\n"       // no Tamil letter: no lone "*"
      L"\n"
      L"முட்டாள்\n");  // already listed: still accepted
  velmor::testing::CapturedLog out;
  EXPECT_EQ(m_store.importBlacklistFromTextFile(path), 4);
  EXPECT_EQ(out.Notes(), "Processed 8 lines. Successfully imported 4 blacklist entries.\n");
  EXPECT_EQ(rows("SELECT word FROM blacklist ORDER BY word"),
            (std::vector<std::string>{U8(L"சனியன்*"), U8(L"மடையன்"), U8(L"முட்டாள்")}));
}

TEST_F(TextImports, BlacklistEntriesBeyondItsCapacityAreNotCounted) {
  raw().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
      "INSERT INTO blacklist (word) SELECT 'w' || i FROM n");
  velmor::testing::CapturedLog out;
  EXPECT_EQ(m_store.importBlacklistFromTextFile(file(L"அ\nஆ\nஇ\n")), 1);
  EXPECT_EQ(out.Notes(), "Processed 3 lines. Successfully imported 1 blacklist entries.\n");
}

TEST_F(TextImports, MissingFilesRaiseAnErrorNamingThePath) {
  const std::string missing = TestFile("missing.txt");
  using Import = int (QuorinUserDictionary::*)(const std::string&);
  for (Import import :
       {&QuorinUserDictionary::importShortcutsFromTextFile, &QuorinUserDictionary::importAnnotationsFromTextFile,
        &QuorinUserDictionary::importBlacklistFromTextFile}) {
    try {
      (m_store.*import)(missing);
      ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to open file: " + missing);
    }
  }
}

// Reading stops at the first line that is not UTF-8: the lines before it are
// imported and the error names the line, so half a file is not reported as a
// success.
TEST_F(TextImports, InvalidUtf8StopsTheImportWithTheLineNumber) {
  const std::string path = TestFile("bad.txt");
  WriteFile(path, U8(L"அம்மா : mother\n") + "\xff\xfe : x\n" + U8(L"அப்பா : father\n"));
  velmor::testing::CapturedLog out;
  try {
    m_store.importAnnotationsFromTextFile(path);
    ADD_FAILURE() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Invalid UTF-8 text at line 2 of " + path + ": reading stopped there after 1 imported entries.");
  }
  EXPECT_EQ(out.Notes(), "Processed 1 lines. Successfully imported 1 annotations.\n");
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM annotations"), 1);

  WriteFile(path, U8(L"அ\n") + "\xc3\n");
  velmor::testing::CapturedLog out2;
  EXPECT_THROW(m_store.importBlacklistFromTextFile(path), std::runtime_error);
  out2.Notes();
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM blacklist"), 1);
}

TEST_F(TextImports, SeedFilesOfTheInputMethod) {
  const auto resources = SourceDir() / "ime" / "ibus" / "resources";
  velmor::testing::CapturedLog out;
  EXPECT_EQ(m_store.importShortcutsFromTextFile((resources / "sys_shortcuts.txt").string()), 6);
  EXPECT_EQ(m_store.importAnnotationsFromTextFile((resources / "sys_annotations.txt").string()), 6);
  EXPECT_EQ(m_store.importBlacklistFromTextFile((resources / "sys_blacklist.txt").string()), 4);
  out.Notes();
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words WHERE emoji = 1"), 2);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words WHERE keep = 2"), 6);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM blacklist WHERE word LIKE '%*'"), 2);
  EXPECT_TRUE(QuorinUserDictionary::isAnnotationFile((resources / "sys_annotations.txt").string()));
  EXPECT_EQ(QuorinUserDictionary::validateAnnotationFile((resources / "sys_annotations.txt").string()), "OK");
}

TEST(AnnotationMarker, MarkerLines) {
  const std::wstring tamil = L"குறிப்புரைகள்";
  const struct {
    std::wstring line;
    bool marker;
  } cases[] = {
      {L"#annotations", true},
      {L"# annotations", true},
      {L"#     annotation", true},
      {L"  # annotations \r", true},
      {L"# " + tamil, true},
      {L"#" + tamil.substr(0, 10), true},
      {L"# Annotations", false},
      {L"#\tannotations", false},
      {L"\uFEFF# annotations", false},
      {L"# annotations!", false},
      {L"annotations", false},
      {L"#", false},
      {L"# " + tamil.substr(0, 11), false},
  };
  for (const auto& c : cases) EXPECT_EQ(QuorinUserDictionary::isAnnotationMark(c.line), c.marker) << U8(c.line);
  EXPECT_FALSE(QuorinUserDictionary::isAnnotationFile(TestFile("missing.txt")));
}

TEST(AnnotationValidation, FirstProblemAsAMessage) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {U8(L"# annotations\nஅம்மா : mother\n"), "OK"},
      {"# only\n# comments\n", "OK"},
      {"", "Error: The file is empty. Please provide a file with valid content."},
      {U8(L"# a\n\nஅம்மா mother\n"),
       "Error: Invalid format at line 3. Each line should contain a word and an annotation separated by a colon (:)."},
      {" : x\n", "Error: Empty word at line 1. Each line must have a non-empty word before the colon."},
      {U8(L"அம்மா :  \n"),
       "Error: Empty annotation at line 1. Each line must have a non-empty annotation after the colon."},
      {U8(L"அம்மா : ok\namma : x\n"),
       "Error: Non-Tamil characters found in word at line 2. Words must contain only Tamil characters."},
      {U8(L"அம்மா : my mother, 2 \"x\"\n"), "OK"},       // read as written
      {U8(L"\uFEFF# annotations\nஅம்மா : ok\n"), "OK"},  // a byte-order mark before the first line
      {U8(L"அம்மா : my\tmother\n"),
       "Error: Invalid characters found in annotation at line 1. Annotations must not contain control characters."},
      {U8(L"அம்மா : அன்னை\n"), "OK"},
      {U8(L"அம்மா : ok\n") + "\xff\n", "Error: Invalid UTF-8 text at line 2. The file must be saved as UTF-8 text."},
  };
  const std::string path = TestFile("check.txt");
  for (const auto& c : cases) {
    WriteFile(path, c.text);
    EXPECT_EQ(QuorinUserDictionary::validateAnnotationFile(path), c.message) << c.text;
  }
  EXPECT_EQ(QuorinUserDictionary::validateAnnotationFile(TestFile("missing.txt")),
            "Error: Unable to open file. Please check if the file exists and you have permission to read it.");
}

}  // namespace
}  // namespace velmor::userdict::testing
