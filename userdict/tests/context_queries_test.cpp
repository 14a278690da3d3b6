// Next-word, annotation and blacklist-set queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"
#include "userdict/tests/store_seeding.h"

namespace velmor::userdict::testing {
namespace {

// Starts each test with ten single words, written through the raw connection and not learned
// through the store. No pairs or triples exist yet, so a test's expected rows come only from what
// it puts in itself.
class ContextQueries : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const wchar_t* word :
         {L"நான்", L"இன்று", L"நாளை", L"வீட்டுக்கு", L"போனேன்", L"வந்தேன்", L"இருந்தேன்", L"படித்தேன்", L"எழுதினேன்", L"சென்றேன்"}) {
      PutWord(raw().get(), {word, 1, 0});
    }
  }
};

// Six pairs start with நான் but five come back. Frequency decides first: 9, 4, 4, 2, 1. Equal
// frequencies go by the later use, so போனேன் (t + 5) precedes இன்று (t), and படித்தேன் (t + 1)
// takes the last place from இருந்தேன் (t).
TEST_F(ContextQueries, PairsByFrequencyThenRecency) {
  const std::int64_t t = 1700000000;
  sqlite3* db = raw().get();
  PutBigram(db, L"நான்", L"இன்று", 4, t);
  PutBigram(db, L"நான்", L"நாளை", 9, t);
  PutBigram(db, L"நான்", L"போனேன்", 4, t + 5);
  PutBigram(db, L"நான்", L"வந்தேன்", 2, t);
  PutBigram(db, L"நான்", L"இருந்தேன்", 1, t);
  PutBigram(db, L"நான்", L"படித்தேன்", 1, t + 1);
  PutBigram(db, L"இன்று", L"நான்", 50, t);  // another first word
  const std::vector<UserWordData> rows = m_store.getBigramPredictionsEx(L"நான்");
  ASSERT_EQ(rows.size(), 5u);
  const wchar_t* expected[] = {L"நாளை", L"போனேன்", L"இன்று", L"வந்தேன்", L"படித்தேன்"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].word, expected[i]) << i;
  EXPECT_EQ(rows[0].frequency, 9);
  EXPECT_EQ(rows[1].lastUsed, t + 5);
  EXPECT_FALSE(rows[0].isShortcutMatch || rows[0].isEmoji);
  EXPECT_EQ(m_store.getBigramPredictions(L"நான்"),
            (std::vector<std::wstring>(std::begin(expected), std::end(expected))));
  // சென்றேன் is a stored word that starts no pair, இல்லை is not stored at all; both give an empty
  // list.
  EXPECT_TRUE(m_store.getBigramPredictionsEx(L"சென்றேன்").empty());
  EXPECT_TRUE(m_store.getBigramPredictions(L"இல்லை").empty());
}

TEST_F(ContextQueries, TriplesNeedBothContextWordsInOrder) {
  const std::int64_t t = 1700000000;
  sqlite3* db = raw().get();
  PutTrigram(db, L"நான்", L"இன்று", L"போனேன்", 2, t);
  PutTrigram(db, L"நான்", L"இன்று", L"வந்தேன்", 3, t);
  // This row differs in the second word and the next has the two context words swapped. With
  // frequency 9 either would come first if the query matched one word alone or ignored the order.
  PutTrigram(db, L"நான்", L"நாளை", L"சென்றேன்", 9, t);
  PutTrigram(db, L"இன்று", L"நான்", L"படித்தேன்", 9, t);
  const std::vector<UserWordData> rows = m_store.getTrigramPredictionsEx(L"நான்", L"இன்று");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].word, L"வந்தேன்");
  EXPECT_EQ(rows[0].frequency, 3);
  EXPECT_EQ(rows[0].lastUsed, t);
  EXPECT_EQ(rows[1].word, L"போனேன்");
  EXPECT_EQ(m_store.getTrigramPredictions(L"நான்", L"இன்று"), (std::vector<std::wstring>{L"வந்தேன்", L"போனேன்"}));
  EXPECT_TRUE(m_store.getTrigramPredictionsEx(L"இன்று", L"நாளை").empty());
}

// Learned through the store's adds, a pair is found at once.
TEST_F(ContextQueries, LearnedPairsAndTriples) {
  // None of these words is among those SetUp stores, so the adds have to create them. The pair's
  // frequency of 1 further down also shows that adding the triple did not count its first two
  // words as a pair.
  ASSERT_GT(m_store.addTrigram(L"அவன்", L"நேற்று", L"வந்தான்", 0, 0), 0);
  ASSERT_GT(m_store.addBigram(L"அவன்", L"நேற்று", 0, 0), 0);
  const std::vector<UserWordData> pairs = m_store.getBigramPredictionsEx(L"அவன்");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].word, L"நேற்று");
  EXPECT_EQ(pairs[0].frequency, 1);
  EXPECT_EQ(m_store.getTrigramPredictions(L"அவன்", L"நேற்று"), std::vector<std::wstring>{L"வந்தான்"});
}

TEST_F(ContextQueries, AnnotationsForCandidateWords) {
  m_store.addAnnotation(L"நான்", L"I");
  m_store.addAnnotation(L"நாளை", L"tomorrow");
  // Sets a keep value other than 0 on one word, so the checks can see that keep is returned along
  // with the annotation.
  raw().exec("UPDATE words SET keep = 2 WHERE word = '" + U8(L"நாளை") + "'");
  // The repeated word is answered at its last position; unknown and
  // unannotated words stay empty.
  const std::vector<Annotation> entries = m_store.getAnnotationsForWords({u"நான்", u"இன்று", u"நான்", u"இல்லை", u"நாளை"});
  ASSERT_EQ(entries.size(), 5u);
  const struct {
    std::u16string annotation;
    int keep;
  } expected[] = {{u"", 0}, {u"", 0}, {u"I", 0}, {u"", 0}, {u"tomorrow", 2}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].annotation, expected[i].annotation) << i;
    EXPECT_EQ(entries[i].keep, expected[i].keep) << i;
  }
  EXPECT_TRUE(m_store.getAnnotationsForWords({}).empty());

  // A list longer than one statement takes.
  std::vector<std::u16string> many(1200, u"இன்று");
  // The only annotated word sits far into the list, so its answer must land at index 1100 of the
  // whole list, not at a position counted from the start of a later part.
  many[1100] = u"நாளை";
  const std::vector<Annotation> longList = m_store.getAnnotationsForWords(many);
  ASSERT_EQ(longList.size(), 1200u);
  EXPECT_EQ(longList[1100].annotation, u"tomorrow");

  const Annotation single = m_store.getAnnotationForWord(L"நாளை");
  EXPECT_EQ(single.annotation, u"tomorrow");
  EXPECT_EQ(single.keep, 2);
  // A stored word without an annotation gives an empty text and keep 0, the same as the list
  // query.
  const Annotation none = m_store.getAnnotationForWord(L"இன்று");
  EXPECT_TRUE(none.annotation.empty());
  EXPECT_EQ(none.keep, 0);
}

TEST_F(ContextQueries, BlacklistSetKeepsPrefixEntries) {
  ASSERT_EQ(m_store.addToBlacklist(L"அ*"), kBlacklistStored);
  ASSERT_EQ(m_store.addToBlacklist(L"கடல்"), kBlacklistStored);
  // The star stays in the result: the set holds the entries as stored, not the words they cover,
  // so whoever uses it has to match prefixes.
  EXPECT_EQ(m_store.getBlacklistedWordsAsOrderedSet(1000), (BlacklistSet{u"அ*", u"கடல்"}));
  // The argument caps the number of entries; which of the two remains is not checked.
  EXPECT_EQ(m_store.getBlacklistedWordsAsOrderedSet(1).size(), 1u);

  // The table is dropped on the store's own connection, so the next query fails while being
  // prepared. The caller gets an empty set, as for an empty blacklist, and only the logged line
  // tells the two apart.
  sqlite3* db = QuorinUserDictionaryTestAccess::connection(m_store);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE blacklist;", nullptr, nullptr, nullptr), SQLITE_OK);
  velmor::testing::CapturedLog err;
  EXPECT_TRUE(m_store.getBlacklistedWordsAsOrderedSet(1000).empty());
  EXPECT_EQ(err.Problems(), "Failed to prepare statement: no such table: blacklist\n");
}

}  // namespace
}  // namespace velmor::userdict::testing
