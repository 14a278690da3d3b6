/*
 * Checks the paged listings, display texts and counts of the user dictionary against a real store.
 * Rows go in either through m_store itself or through raw(), a second connection to the same
 * database, and are read back through m_store. The listing calls return one page and report
 * through the `more` reference whether further rows follow, so most tests check the page and the
 * flag together. The last two tests cover the error texts raised when the store has no connection
 * and when another connection holds the lock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

using Texts = std::vector<std::wstring>;

class Listings : public StoreTest {
 protected:
  // n learned words "w0001" .. in one transaction.
  void fillWords(int n) {
    // The seed row is produced before i < n is tested, so n must be at least 1: 0 would still
    // insert w0001. Padding to four digits makes text order equal number order up to w9999, which
    // the paging checks rely on.
    raw().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
               ") INSERT INTO words (word, consonants) SELECT printf('w%04d', i), 'w' FROM n");
  }
};

TEST_F(Listings, PagingFlag) {
  // Starts as true so that the false expected below must have been written by the call, even for
  // an empty table.
  bool more = true;
  EXPECT_TRUE(m_store.getWords(100, 1, more, L"").empty());
  EXPECT_FALSE(more);
  fillWords(100);
  EXPECT_EQ(m_store.getWords(100, 1, more, L"").size(), 100u);
  EXPECT_FALSE(more);
  // Exactly 100 rows filled one page with nothing left over; row 101 is what turns the flag to
  // true and gives page 2 its single entry.
  raw().exec("INSERT INTO words (word, consonants) VALUES ('w0101', 'w')");
  const Texts first = m_store.getWords(100, 1, more, L"");
  EXPECT_EQ(first.size(), 100u);
  EXPECT_TRUE(more);
  EXPECT_EQ(first.front(), L"w0001|");
  EXPECT_EQ(first.back(), L"w0100|");
  EXPECT_EQ(m_store.getWords(100, 2, more, L""), Texts{L"w0101|"});
  EXPECT_FALSE(more);
  EXPECT_TRUE(m_store.getWords(100, 3, more, L"").empty());
  EXPECT_FALSE(more);
  // Degenerate pages from a bad setting do not list the whole table.
  EXPECT_TRUE(m_store.getWords(-5, 1, more, L"").empty());
  EXPECT_TRUE(more);
  // Page 0 is answered like page 1: it starts at the first row.
  EXPECT_EQ(m_store.getWords(2, 0, more, L""), (Texts{L"w0001|", L"w0002|"}));
}

// The field listings give each part as stored, also when it holds '#' or
// '|', which the display texts cannot tell from their separators.
TEST_F(Listings, FieldsHoldingSeparatorsComeApart) {
  ASSERT_GT(m_store.addSingleWord(L"C#", L"சி", 1, 0, kNone, 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"x|y", L"எ", 1, 0, L"a#b", 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", L"அம", 1, 0, L"mother|mom", 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"😀", L"சிரி", 1, 0, L"#1", 1), 0);
  using Fields = std::vector<std::tuple<std::wstring, std::optional<std::wstring>, std::optional<std::wstring>>>;
  // Keeps the three texts of each row so a whole page compares at once; the optionals keep a
  // missing text apart from an empty one.
  auto fields = [](const std::vector<WordDetailsCpp>& rows) {
    Fields out;
    for (const WordDetailsCpp& row : rows) out.emplace_back(row.word, row.shortcut, row.annotation);
    return out;
  };
  bool more = true;
  EXPECT_EQ(fields(m_store.getWordRows(10, 1, more, L"")),
            (Fields{{L"C#", L"சி", std::nullopt}, {L"x|y", L"எ", L"a#b"}, {L"அம்மா", L"அம", L"mother|mom"}}));
  EXPECT_FALSE(more);
  // With one row a page, page 2 is the middle of the three words, so one more follows.
  EXPECT_EQ(fields(m_store.getWordRows(1, 2, more, L"")), (Fields{{L"x|y", L"எ", L"a#b"}}));
  EXPECT_TRUE(more);
  EXPECT_EQ(fields(m_store.getEmojiRows(10, 1, more, L"")), (Fields{{L"😀", L"சிரி", L"#1"}}));
  // The annotation listing leaves the shortcut unset, although this word was stored with one.
  EXPECT_EQ(fields(m_store.getAnnotationRows(10, 1, more, L"x")), (Fields{{L"x|y", std::nullopt, L"a#b"}}));
  const std::optional<WordDetailsCpp> amma = m_store.findWordDetails(L"அம்மா");
  ASSERT_TRUE(amma);
  EXPECT_EQ(fields({*amma}), (Fields{{L"அம்மா", L"அம", L"mother|mom"}}));
  // The lookup takes the whole word: "C" does not find "C#", while the getWords filter below does.
  EXPECT_FALSE(m_store.findWordDetails(L"C"));
  // The display texts stay as they were.
  EXPECT_EQ(m_store.getWordDetails(L"அம்மா"), L"அம்மா#mother|mom|அம");
  EXPECT_EQ(m_store.getWords(10, 1, more, L"C"), (Texts{L"C#|சி"}));
}

TEST_F(Listings, DisplayTextsAndWhatEachListShows) {
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", L"அ", 1, 0, kNone, 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"அப்பா", kNone, 0, 0, L"x", 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"ஆடு", L"ஆ", 1, 0, L"goat", 0), 0);
  ASSERT_GT(m_store.addSingleWord(L"இலை", kNone, 2, 0, L"leaf", 0), 0);  // protected
  ASSERT_GT(m_store.addSingleWord(L"😀", L"சிரி", 1, 0, L"smile", 1), 0);
  ASSERT_GT(m_store.addSingleWord(L"😂", L"அழு", 2, 0, kNone, 1), 0);
  m_store.addAnnotation(L"அம்மா", L"");  // an empty annotation is not shown in the word list

  bool more = true;
  // Sorted by word, not by insertion: அப்பா was added second but comes first. The word with keep 2
  // and the emoji entries are left out.
  EXPECT_EQ(m_store.getWords(10, 1, more, L""), (Texts{L"அப்பா#x|", L"அம்மா|அ", L"ஆடு#goat|ஆ"}));
  EXPECT_FALSE(more);
  // Unlike the word list, the emoji list also shows an entry with keep 2.
  EXPECT_EQ(m_store.getEmojis(10, 1, more, L""), (Texts{L"😀#smile|சிரி", L"😂|அழு"}));
  // Every entry that has an annotation appears here, protected ones and emoji included, and an
  // empty annotation counts as one; only 😂 has none.
  EXPECT_EQ(m_store.getAnnotations(10, 1, more, L""),
            (Texts{L"அப்பா#x", L"அம்மா#", L"ஆடு#goat", L"இலை#leaf", L"😀#smile"}));
  EXPECT_EQ(m_store.getWordDetails(L"இலை"), L"இலை#leaf|");
  EXPECT_EQ(m_store.getWordDetails(L"😀"), L"😀#smile|சிரி");
  EXPECT_EQ(m_store.getWordDetails(L"இல்லை"), L"WordNotFound");

  // Filters are LIKE prefixes.
  EXPECT_EQ(m_store.getWords(10, 1, more, L"அ"), (Texts{L"அப்பா#x|", L"அம்மா|அ"}));
  EXPECT_EQ(m_store.getWords(10, 1, more, L"%").size(), 3u);
  EXPECT_EQ(m_store.getWords(10, 1, more, L"இ").size(), 0u);
  EXPECT_EQ(m_store.getAnnotations(10, 1, more, L"இ"), Texts{L"இலை#leaf"});
  // The flag is worked out on the filtered rows: two emoji are stored, but only one matches, so a
  // page of one leaves nothing over.
  EXPECT_EQ(m_store.getEmojis(1, 1, more, L"😀"), Texts{L"😀#smile|சிரி"});
  EXPECT_FALSE(more);

  // Counts.
  EXPECT_EQ(m_store.getWordCount(100), 6);
  EXPECT_EQ(m_store.getWordCount(2), 6);
  EXPECT_EQ(m_store.getWordCount(1), 4);
  EXPECT_EQ(m_store.getWordCount(0), 1);
  // The words list's own rows: the protected emoji does not count against it.
  EXPECT_EQ(m_store.getListedWordCount(), 3);
  EXPECT_EQ(m_store.getAnnotationCount(), 5);
  EXPECT_EQ(m_store.getEmojiCount(), 2);
}

TEST_F(Listings, TheListedTotalFollowsEveryChangeOfEitherConnection) {
  fillWords(3);
  EXPECT_EQ(m_store.getListedWordCount(), 3);
  // Asked again with nothing changed, so that a total remembered between calls would be in place
  // when the other connection inserts its row.
  EXPECT_EQ(m_store.getListedWordCount(), 3);
  raw().exec("INSERT INTO words (word, consonants) VALUES ('w9999', 'w')");  // another connection's
  EXPECT_EQ(m_store.getListedWordCount(), 4);
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", kNone, 1, 0, kNone, 0), 0);  // the store's own
  EXPECT_EQ(m_store.getListedWordCount(), 5);
  // Keep 2 takes the word off the list without deleting its row, so the total drops from 5 to 4.
  raw().exec("UPDATE words SET keep = 2 WHERE word = 'w0001'");
  EXPECT_EQ(m_store.getListedWordCount(), 4);
  m_store.deleteWord(L"அம்மா");
  EXPECT_EQ(m_store.getListedWordCount(), 3);
}

// The store is never initialized, so each call must raise a std::runtime_error with its own text
// instead of returning an empty page or zero.
TEST(ListingsWithoutConnection, RaiseTheirErrors) {
  QuorinUserDictionary store;
  bool more = false;
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { store.getWords(10, 1, more, L""); }, "Failed to prepare getWords statement"},
      {[&] { store.getEmojis(10, 1, more, L"a"); }, "Failed to prepare getEmojis statement"},
      {[&] { store.getAnnotations(10, 1, more, L""); }, "Failed to prepare getAnnotations statement"},
      {[&] { store.getWordDetails(L"a"); }, "Failed to prepare getWordDetails statement"},
      {[&] { store.getWordCount(1); }, "Error preparing count words statement: no database connection"},
      {[&] { store.getListedWordCount(); }, "Error preparing count listed words statement: no database connection"},
      {[&] { store.getAnnotationCount(); }, "Failed to prepare get annotation count statement: no database connection"},
      {[&] { store.getEmojiCount(); }, "Failed to prepare get emoji count statement: no database connection"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(Listings, CountStepFailureRaises) {
  // In write-ahead mode readers carry on beside a writer, so the lock would not stop the count;
  // with a rollback journal an exclusive lock does.
  useRollbackJournal();
  raw().lockOutOtherConnections();
  try {
    m_store.getWordCount(1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error counting words: database is locked");
  }
  // The checks above are non-fatal, so the lock is released even when one of them fails.
  raw().releaseLock();
}

}  // namespace
}  // namespace velmor::userdict::testing
