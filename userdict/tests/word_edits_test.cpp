/*
 * Runs deletions, detail changes and annotation edits against a real store and checks both the
 * answers and the rows left behind. The edits go through m_store, while raw() reads the same
 * database with plain SQL, inserts rows the store would refuse and drops a table to force a
 * failure. Steps within a test build on the rows of earlier steps, so their order matters. Some
 * tests also read the autocommit flag of the store's connection, to show that a refusal or an
 * error leaves no transaction open.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

class WordEdits : public StoreTest {
 protected:
  std::string id(const std::wstring& word) { return std::to_string(wordInteger("id", word)); }
};

TEST_F(WordEdits, DeleteWordRemovesItsRowsOnly) {
  // Four words in a row give three pairs and two triples. The second word is part of two pairs and
  // of both triples, so deleting it leaves one pair and no triple.
  ASSERT_GT(m_store.addWord(L"அம்மா அப்பா தாத்தா பாட்டி", kNone, 0, 0, kNone, 0), 0);
  m_store.addAnnotation(L"அப்பா", L"father");
  m_store.addAnnotation(L"அம்மா", L"mother");
  // Read before the deletion: the row that holds the id is gone afterwards, and the reuse of the
  // id below needs the number.
  const std::string father = id(L"அப்பா");
  raw().exec("INSERT INTO word_representations VALUES (" + father + ", 1, 'appa'), (" + id(L"அம்மா") + ", 1, 'amma')");
  m_store.deleteWord(L"அப்பா");
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 3);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams"), 1);  // தாத்தா பாட்டி
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM trigrams"), 0);
  EXPECT_EQ(raw().column("SELECT annotation FROM annotations"), std::vector<std::string>{"mother"});
  EXPECT_EQ(raw().column("SELECT representation FROM word_representations"), std::vector<std::string>{"amma"});
  // A later word that is given the same id inherits nothing.
  raw().exec("INSERT INTO words (id, word, consonants) VALUES (" + father + ", 'x', 'x')");
  EXPECT_EQ(m_store.getWordDetails(L"x"), L"x|");
  // Nothing for an empty word or a word not stored.
  m_store.deleteWord(L"");
  m_store.deleteWord(L"இல்லை");
  // The three words left by the first deletion plus the inserted x.
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 4);
}

TEST_F(WordEdits, ProtectedWordIsNeverDeleted) {
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", kNone, 2, 0, L"mother", 0), 0);
  // The pair counts a use of the word with keep level 0, which does not lower its level 2, so the
  // word is still protected when deleteWord runs.
  ASSERT_GT(m_store.addBigram(L"அம்மா", L"அப்பா", 0, 0), 0);
  m_store.deleteWord(L"அம்மா");
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 2);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams"), 1);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM annotations"), 1);
  // A nonzero autocommit flag means that no transaction is open: the refusal must not leave one
  // behind, or later writes would land in it.
  EXPECT_EQ(sqlite3_get_autocommit(QuorinUserDictionaryTestAccess::connection(m_store)), 1);
}

TEST_F(WordEdits, DeleteWordFailureRollsBack) {
  ASSERT_GT(m_store.addBigram(L"அம்மா", L"அப்பா", 0, 0), 0);
  // Without this table the deletion fails partway, when its statement for the triples cannot be
  // prepared.
  raw().exec("DROP TABLE trigrams");
  EXPECT_THROW(
      {
        try {
          m_store.deleteWord(L"அம்மா");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Failed to prepare delete trigrams statement");
          // Thrown again so that EXPECT_THROW still sees the exception after its message has been
          // checked.
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams"), 1);
  EXPECT_EQ(sqlite3_get_autocommit(QuorinUserDictionaryTestAccess::connection(m_store)), 1);
}

TEST_F(WordEdits, ChangeWordDetails) {
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", L"அ", 1, 0, kNone, 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"அப்பா", L"ப", 1, 0, kNone, 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"தாத்தா", kNone, 1, 0, kNone, 0), 0);

  EXPECT_EQ(m_store.changeWordDetails(L"இல்லை", kNone, kNone), kChangeNoSuchWord);
  // The call also brings an annotation. The details below show neither the new shortcut nor the
  // annotation, so a refused edit is not half applied.
  EXPECT_EQ(m_store.changeWordDetails(L"அம்மா", L"ப", L"mother"), kChangeShortcutTaken);
  EXPECT_EQ(m_store.getWordDetails(L"அம்மா"), L"அம்மா|அ");                    // nothing changed
  EXPECT_EQ(m_store.changeWordDetails(L"அம்மா", L"அ", kNone), kChangeDone);  // its own shortcut
  EXPECT_EQ(m_store.changeWordDetails(L"அம்மா", L"அம", L"mother"), kChangeDone);
  EXPECT_EQ(m_store.getWordDetails(L"அம்மா"), L"அம்மா#mother|அம");
  // No shortcut removes the stored one, unlike in addSingleWord, where it keeps it. No annotation
  // leaves the stored annotation alone.
  EXPECT_EQ(m_store.changeWordDetails(L"அம்மா", kNone, kNone), kChangeDone);  // clears the shortcut
  EXPECT_EQ(m_store.getWordDetails(L"அம்மா"), L"அம்மா#mother|");
  // An empty shortcut is none: any number of words can be edited with one.
  EXPECT_EQ(m_store.changeWordDetails(L"அப்பா", L"", kNone), kChangeDone);
  EXPECT_EQ(m_store.changeWordDetails(L"தாத்தா", L"", L"grandfather"), kChangeDone);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words WHERE shortcut IS NULL"), 3);
  // An annotation for a word that is not stored fails and changes nothing.
  try {
    // With an annotation to store, a missing word is an exception; without one, as in the first
    // call above, it is the code kChangeNoSuchWord.
    m_store.changeWordDetails(L"இல்லை", L"இ", L"no");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message, which comes after it, open.
    EXPECT_EQ(std::string(e.what()).rfind("Failed to upsert annotation: ", 0), 0u) << e.what();
  }
  // The annotations mother and grandfather from the edits above.
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM annotations"), 2);
  EXPECT_EQ(sqlite3_get_autocommit(QuorinUserDictionaryTestAccess::connection(m_store)), 1);
}

// An edit obeys the add's rules, with the add's codes, and changes nothing
// when it refuses: what it stores, the word-list import takes back.
TEST_F(WordEdits, ChangeWordDetailsRefusesWhatTheAddRefuses) {
  ASSERT_GT(m_store.addSingleWord(L"அ", kNone, 1, 0, kNone, 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"\"", L"நன்றி", 1, 0, kNone, 1), 0);
  ASSERT_GT(m_store.addSingleWord(L"a#b|c", L"ஏ", 1, 0, kNone, 0), 0);
  const std::wstring longWord(101, L'க');
  // Inserted with SQL because the add refuses more than 100 characters; the edit has to meet such
  // a row to refuse it.
  raw().exec("INSERT INTO words (word, consonants, shortcut) VALUES ('" + U8(longWord) + "', 'x', '" + U8(L"ஐ") + "')");
  const struct {
    std::wstring word;
    std::optional<std::wstring> shortcut;
    int expected;
    std::wstring details;  // afterwards
  } cases[] = {
      {L"அ", L"ிஅ", kAddBadShortcut, L"அ|"},
      {L"அ", L"abc", kAddBadShortcut, L"அ|"},
      {L"அ", L"க ங", kAddBadShortcut, L"அ|"},
      {L"\"", kNone, kAddBadWord, L"\"|நன்றி"},
      {L"\"", L"", kAddBadWord, L"\"|நன்றி"},
      {L"a#b|c", kNone, kAddBadWord, L"a#b|c|ஏ"},
      {longWord, L"ஐ", kAddWordTooLong, longWord + L"|ஐ"},
      {L"", L"க", kAddBadWord, L"WordNotFound"},
      {L"அ", L"அம்மா", kChangeDone, L"அ#note|அம்மா"},
      {L"\"", L"நன்", kChangeDone, L"\"#note|நன்"},
      {L"a#b|c", L"ஏஏ", kChangeDone, L"a#b|c#note|ஏஏ"},
  };
  // The rows are shared by all cases. The refusals for a word come before its successful edit, so
  // its details must still be those of the setup.
  for (const auto& c : cases) {
    // Every case passes the annotation "note", so details without #note prove that the refusal
    // stored no annotation either.
    EXPECT_EQ(m_store.changeWordDetails(c.word, c.shortcut, L"note"), c.expected) << U8(c.word);
    EXPECT_EQ(m_store.getWordDetails(c.word), c.details) << U8(c.word);
  }
  // An emoji entry is keyed by its new shortcut's consonants, as the add keys it.
  EXPECT_EQ(raw().text("SELECT consonants FROM words WHERE word = '\"'"), U8(L"நன"));
  // This entry was added with emoji 0, so its consonants stay those of its own text although its
  // shortcut has changed.
  EXPECT_EQ(raw().text("SELECT consonants FROM words WHERE word = 'a#b|c'"), "a#b|c");
}

TEST_F(WordEdits, Annotations) {
  try {
    m_store.addAnnotation(L"இல்லை", L"no");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The id found for a word that is not stored is NULL, and the table's NOT NULL constraint
    // turns that into the error.
    EXPECT_STREQ(e.what(), "Failed to upsert annotation: NOT NULL constraint failed: annotations.word_id");
  }
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", kNone, 1, 0, kNone, 0), 0);
  m_store.addAnnotation(L"அம்மா", L"mom");
  // A second annotation replaces the first, so a word has one row at most.
  m_store.addAnnotation(L"அம்மா", L"mother");
  EXPECT_EQ(raw().column("SELECT annotation FROM annotations"), std::vector<std::string>{"mother"});
  {
    velmor::testing::CapturedLog out;
    EXPECT_TRUE(m_store.removeAnnotationForWord(L"அம்மா"));
    // The second removal finds no row and answers false; it is not an error.
    EXPECT_FALSE(m_store.removeAnnotationForWord(L"அம்மா"));
    EXPECT_EQ(out.Notes(), "");  // the word is shown only while debugging
  }
  // Stored again because the block above removed it; the debug run needs one removal that succeeds
  // and one that finds nothing.
  m_store.addAnnotation(L"அம்மா", L"mother");
  velmor::testing::CapturedLog out(/*debug=*/true);
  EXPECT_TRUE(m_store.removeAnnotationForWord(L"அம்மா"));
  EXPECT_FALSE(m_store.removeAnnotationForWord(L"அம்மா"));
  EXPECT_EQ(out.Notes(), U8(L"Annotation removed for word: அம்மா\nNo annotation found for word: அம்மா\n"));
}

}  // namespace
}  // namespace velmor::userdict::testing
