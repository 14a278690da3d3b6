// Whatever the editor stores through its add and edit dialog and its Delete
// button, in any of its four lists, its exports write and their imports read
// back unchanged: the word list (words, shortcuts, annotations, emoji), the
// dictionary-data file (all of it, the blacklist included) and the
// annotations file. The entries come from seeded random choices over Tamil
// letters and signs, other scripts, digits, the files' separators, quotes
// and line ends, and U+FEFF.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "apps/wordbench/model/ImportJobs.h"
#include "apps/wordbench/model/ListTypes.h"
#include "apps/wordbench/model/WordEditing.h"
#include "apps/wordbench/tests/store_test_support.h"
#include "testing/raw_db.h"
#include "userdict/DatabaseKey.h"

namespace velmor::wordbench::testing {
namespace {

using namespace velmor::wordbench;

// What a list stores of each entry, exactly as stored: every row of the
// words table with its annotation, and the blacklist.
struct Contents {
  std::vector<std::string> rows;
  std::vector<std::string> blacklist;
  bool operator==(const Contents&) const = default;
};

Contents ContentsOf(const std::string& path) {
  velmor::testing::RawDb raw(path, userdict::databaseKey());
  return {raw.column("SELECT quote(w.word) || ',' || quote(w.shortcut) || ',' || quote(a.annotation) || ',' || "
                     "w.emoji || ',' || w.keep || ',' || quote(w.consonants) FROM words w LEFT JOIN annotations a "
                     "ON a.word_id = w.id ORDER BY w.word"),
          raw.column("SELECT quote(word) FROM blacklist ORDER BY word")};
}

// The annotated words of a store, each with its annotation, exactly as
// stored; with `tamilOnly` those whose word is a Tamil word (the words that
// an annotations file can add to a store without them).
std::vector<std::string> AnnotationsOf(const std::string& path, bool tamilOnly = false) {
  velmor::testing::RawDb raw(path, userdict::databaseKey());
  const std::string join = " FROM words w JOIN annotations a ON a.word_id = w.id ORDER BY w.word";
  const std::vector<std::string> words = raw.column("SELECT w.word" + join);
  const std::vector<std::string> rows = raw.column("SELECT quote(w.word) || ' = ' || quote(a.annotation)" + join);
  std::vector<std::string> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!tamilOnly || userdict::isValidTamilWord(W(words[i]))) kept.push_back(rows[i]);
  }
  return kept;
}

// The texts of the entries: Tamil words, or any mix of the pieces below.
class Texts {
 public:
  explicit Texts(unsigned seed) : m_random(seed) {}

  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

  // One to three Tamil letters, each with or without a vowel sign or pulli.
  std::wstring tamil() {
    static const std::vector<std::wstring> letters = {L"க", L"ங", L"ச", L"ந", L"ம", L"ழ", L"அ", L"ஆ", L"ஃ"};
    static const std::vector<std::wstring> signs = {L"", L"", L"ா", L"ி", L"ு", L"ை", L"்"};
    std::wstring text;
    for (size_t n = 1 + below(3); n > 0; --n) text += letters[below(letters.size())] + signs[below(signs.size())];
    return text;
  }

  // One to five pieces in any order: Tamil letters and signs, other
  // scripts, digits and punctuation, white space, the separators and quotes
  // of the files, line ends and another control character, U+FEFF and
  // U+FFFE.
  std::wstring any() {
    static const std::vector<std::wstring> pieces = {
        L"க",    L"அ",    L"ி",      L"்",  L"a", L"Z", L"😀", L"\u00A0", L" ",   L"\t",  L",", L"\"",
        L"\n",   L"\r",   L"#",      L"|", L":", L"*", L"%", L"\uFEFF", L"'",   L"\\",  L";", L"_",
        L"\r\n", L"\"\"", L"\uFFFE", L"2", L"0", L".", L"(", L"!",      L" : ", L"\x01"};
    std::wstring text;
    for (size_t n = 1 + below(5); n > 0; --n) text += pieces[below(pieces.size())];
    return text;
  }

  std::wstring word() { return below(2) == 0 ? tamil() : any(); }
  // Mostly a Tamil word (one the rules take), sometimes any text or none.
  std::wstring shortcut() {
    switch (below(4)) {
      case 0:
        return L"";
      case 1:
        return any();
      default:
        return tamil();
    }
  }
  std::wstring annotation() { return below(2) == 0 ? L"" : any(); }

 private:
  std::mt19937 m_random;
};

class RoundTrip : public StoreTest {
 protected:
  // The entries the list shows now (each list's first page of all rows).
  std::vector<userdict::WordDetailsCpp> RowsOf(int list) {
    bool more = false;
    switch (list) {
      case kWordsList:
        return m_store.getWordRows(5000, 1, more, L"");
      case kAnnotationsList:
        return m_store.getAnnotationRows(5000, 1, more, L"");
      case kEmojisList:
        return m_store.getEmojiRows(5000, 1, more, L"");
      default: {
        std::vector<userdict::WordDetailsCpp> rows;
        for (const std::wstring& entry : m_store.getBlacklistedWords()) rows.push_back({entry, {}, {}});
        return rows;
      }
    }
  }

  // One step of a person at the editor: an add in a list, an edit of one of
  // its rows (the blacklist's cannot be edited) or a delete. Counts the
  // edits' answers.
  void Step(Texts& texts) {
    const int list = static_cast<int>(texts.below(4));
    const std::vector<userdict::WordDetailsCpp> rows = RowsOf(list);
    const size_t action = rows.empty() ? 0 : texts.below(5);
    if (action <= 1) {
      const EntryInput input{L"", texts.word(), texts.shortcut(), texts.annotation(), list == kBlacklistList};
      ++m_adds[StoreEntry(m_store, input, list).code];
      return;
    }
    const userdict::WordDetailsCpp& row = rows[texts.below(rows.size())];
    if (action == 4 || list == kBlacklistList) {
      DeleteEntries(m_store, list, {row.word});
      return;
    }
    const userdict::WordDetailsCpp details = DetailsForEdit(m_store, list, row);
    // The fields as the dialog shows them, each kept, emptied or retyped.
    auto field = [&](const std::optional<std::wstring>& shown, std::wstring typed) {
      const size_t choice = texts.below(3);
      return choice == 0 ? shown.value_or(L"") : choice == 1 ? std::wstring() : typed;
    };
    const std::wstring shortcut = field(details.shortcut, texts.shortcut());
    const std::wstring annotation = field(details.annotation, texts.annotation());
    ++m_edits[StoreEntry(m_store, {details.word, details.word, shortcut, annotation, false}, list).code];
  }

  // Exports the store's word list and dictionary data, imports each into a
  // store of its own, and compares what those hold with this store.
  void ExpectExportsToReimport(const std::string& label) {
    const Contents stored = ContentsOf(m_path);
    ASSERT_FALSE(stored.rows.empty()) << label;

    const std::string list = TestPath(label + "-words.txt");
    ASSERT_EQ(m_store.exportWordsToCSVFile(list), static_cast<int>(stored.rows.size())) << label;
    const std::string listStore = TestPath(label + "-from-words.data");
    {
      userdict::QuorinUserDictionary imported;
      ASSERT_TRUE(imported.initialize(listStore));
      userdict::QuorinUserDictionary::CsvImportReport report;
      EXPECT_EQ(imported.importWordsFromCSVFile(list, &report), static_cast<int>(stored.rows.size())) << label;
      EXPECT_EQ(report.dropped, 0) << label;
      const std::string again = TestPath(label + "-words-again.txt");
      ASSERT_GT(imported.exportWordsToCSVFile(again), 0);
      EXPECT_EQ(ReadTestFile(again), ReadTestFile(list)) << label;
    }
    EXPECT_EQ(ContentsOf(listStore).rows, stored.rows) << label;

    const std::string data = TestPath(label + ".data");
    ASSERT_TRUE(m_store.exportDatabaseToJson(data, true)) << label;
    const std::string dataStore = TestPath(label + "-from-data.data");
    {
      userdict::QuorinUserDictionary imported;
      ASSERT_TRUE(imported.initialize(dataStore));
      ASSERT_TRUE(imported.importDatabaseFromJson(data, false, true)) << label;
    }
    EXPECT_EQ(ContentsOf(dataStore), stored) << label;

    // The annotations file: every annotation written, none left out.
    const std::vector<std::string> annotated = AnnotationsOf(m_path);
    const std::string notes = TestPath(label + "-annotations.txt");
    int leftOut = -1;
    ASSERT_EQ(m_store.exportAnnotationsToTextFile(notes, &leftOut), static_cast<int>(annotated.size())) << label;
    EXPECT_EQ(leftOut, 0) << label;
    {
      // Read back by the editor's import into a store that holds the words
      // (the data file's), its annotations deleted from the annotations list.
      userdict::QuorinUserDictionary imported;
      ASSERT_TRUE(imported.initialize(dataStore));
      bool more = false;
      std::vector<std::wstring> words;
      for (const auto& row : imported.getAnnotationRows(5000, 1, more, L"")) words.push_back(row.word);
      DeleteEntries(imported, kAnnotationsList, words);
      ASSERT_EQ(imported.getAnnotationCount(), 0) << label;
      const CountOutcome outcome = RunAnnotationsImport(imported, notes);
      EXPECT_EQ(outcome.error, "") << label;
      EXPECT_EQ(outcome.count, static_cast<int>(annotated.size())) << label;
      const std::string again = TestPath(label + "-annotations-again.txt");
      EXPECT_EQ(imported.exportAnnotationsToTextFile(again), static_cast<int>(annotated.size())) << label;
      EXPECT_EQ(ReadTestFile(again), ReadTestFile(notes)) << label;
    }
    EXPECT_EQ(AnnotationsOf(dataStore), annotated) << label;
    // And into a fresh store, which it gives the Tamil words it may add.
    const std::string notesStore = TestPath(label + "-from-annotations.data");
    {
      userdict::QuorinUserDictionary imported;
      ASSERT_TRUE(imported.initialize(notesStore));
      EXPECT_EQ(RunAnnotationsImport(imported, notes).error, "") << label;
    }
    EXPECT_EQ(AnnotationsOf(notesStore), AnnotationsOf(m_path, true)) << label;
  }

  std::map<int, int> m_adds;
  std::map<int, int> m_edits;
};

// The entries of the reproductions, and every list's texts that hold the
// files' separators or U+FEFF, then random steps from them.
TEST_F(RoundTrip, WhatTheEditorStoresItsExportsReimport) {
  const struct {
    int list;
    std::wstring word, shortcut, annotation;
  } entries[] = {
      {kWordsList, L"அ", L"", L""},
      {kWordsList, L"\uFEFF", L"க", L"\uFEFF\uFEFF\uFEFF"},
      {kWordsList, L"\uFEFFக", L"கா", L"\uFEFF"},
      {kWordsList, L"\uFFFEகா", L"கி", L"\uFFFE"},
      {kWordsList, L"a,\"b\"\nc\r\nd\re", L"கு", L""},
      {kWordsList, L"a,\"b\" c d", L"கெ", L"x,\"y\"\n#z|"},
      {kAnnotationsList, L"மழை", L"", L"rain, \"heavy\"\r\n"},
      {kEmojisList, L"\"", L"நன்றி", L""},
      {kEmojisList, L"😀\uFEFF", L"சிரி", L"\uFEFF😀"},
      {kBlacklistList, L"\uFEFFக", L"", L""},
      {kBlacklistList, L"\uFFFE\"*", L"", L""},
      // Annotations with spaces, digits, punctuation and a later colon; white
      // space at their ends and line breaks are not stored.
      {kWordsList, L"வீடு", L"", L"a small house"},
      {kWordsList, L"நீர்", L"", L"H2O"},
      {kAnnotationsList, L"பெற்றோர்", L"", L"mother, father"},
      {kAnnotationsList, L"நதி", L"", L"  flows\tto: the \"sea\" (100%)!  "},
      {kAnnotationsList, L"இரவு வணக்கம்", L"இர", L": good\r\nnight :"},
      {kEmojisList, L"a,\"b\" c", L"சொல்", L"\uFEFF#1 | 2"},
      {kEmojisList, L":-)", L"சிரிப்பு", L""},  // no annotation: any word
  };
  for (const auto& e : entries) {
    ASSERT_GT(StoreEntry(m_store, {L"", e.word, e.shortcut, e.annotation, e.list == kBlacklistList}, e.list).code, -1)
        << U8(e.word);
  }
  // The edits of the reproductions are refused as the add refuses them.
  EXPECT_EQ(StoreEntry(m_store, {L"அ", L"அ", L"ிஅ", L"", false}, kWordsList).code, userdict::kAddBadShortcut);
  EXPECT_EQ(StoreEntry(m_store, {L"\"", L"\"", L"", L"", false}, kEmojisList).code, userdict::kAddBadWord);
  // An annotation for a word that no line of the annotations file holds is
  // refused, in the add and the edit; the annotations typed are stored as
  // one line without white space at their ends.
  const struct {
    EntryInput input;
    int list;
  } refused[] = {
      {{L"", L":-D", L"சிரி", L"grin", false}, kEmojisList},
      {{L"", L"#️⃣", L"எண்", L"hash", false}, kEmojisList},
      {{L"", L" அ ஆ", L"அஆ", L"x", false}, kWordsList},
      {{L"", L"அ\nஆ", L"அஆ", L"x", false}, kAnnotationsList},
      {{L":-)", L":-)", L"சிரிப்பு", L"smile", false}, kEmojisList},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(StoreEntry(m_store, r.input, r.list).code, kAnnotationWordRefused) << U8(r.input.word);
  }
  EXPECT_FALSE(m_store.findWordDetails(L":-D"));
  EXPECT_EQ(m_store.findWordDetails(L"நதி")->annotation, L"flows to: the \"sea\" (100%)!");
  EXPECT_EQ(m_store.findWordDetails(L"இரவு வணக்கம்")->annotation, L": good night :");
  ExpectExportsToReimport("fixed");

  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    Texts texts(seed);
    for (int step = 0; step < 150; ++step) Step(texts);
    ExpectExportsToReimport("seed" + std::to_string(seed));
  }
  // The random edits met each rule.
  EXPECT_GT(m_edits[userdict::kChangeDone], 0);
  EXPECT_GT(m_edits[userdict::kAddBadShortcut], 0);
  EXPECT_GT(m_edits[userdict::kAddBadWord], 0);
  EXPECT_GT(m_edits[userdict::kChangeShortcutTaken], 0);
  EXPECT_GT(m_edits[kAnnotationWordRefused] + m_adds[kAnnotationWordRefused], 0);
}

}  // namespace
}  // namespace velmor::wordbench::testing
