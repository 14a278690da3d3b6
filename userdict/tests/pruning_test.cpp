#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"
#include "userdict/tests/store_seeding.h"

namespace velmor::userdict::testing {
namespace {

constexpr std::int64_t kDay = 86400;

class Pruning : public StoreTest {
 protected:
  std::int64_t put(const std::wstring& word, int frequency, int keep, std::int64_t ageDays) {
    return PutWord(raw().get(), {word, frequency, keep, {}, std::time(nullptr) - ageDays * kDay});
  }
  std::vector<std::string> words() { return raw().column("SELECT word FROM words ORDER BY id"); }
  std::int64_t count(const std::string& table) { return raw().integer("SELECT COUNT(*) FROM " + table); }
  std::int64_t lastPrune() { return raw().integer("SELECT value FROM metadata WHERE key = 'last_prune'"); }
};

// Rarely used and long-unused learned rows go first; recent and frequent ones
// stay; the user's and protected rows are never pruned.
TEST_F(Pruning, LeastValuableLearnedWordsGoFirst) {
  put(L"அ", 50, 0, 0);    // frequent, recent
  put(L"ஆ", 1, 0, 0);     // rare, recent
  put(L"இ", 50, 0, 400);  // frequent, long unused
  put(L"ஈ", 1, 0, 400);   // rare, long unused
  put(L"உ", 1, 1, 900);   // the user's
  put(L"ஊ", 1, 2, 900);   // protected
  EXPECT_TRUE(m_store.needsPruning(5, 10, 10));
  EXPECT_FALSE(m_store.needsPruning(6, 10, 10));

  const std::int64_t before = std::time(nullptr);
  EXPECT_EQ(m_store.pruneDatabase(2, 10, 10), 0);  // four learned words, two may stay
  EXPECT_EQ(words(), (std::vector<std::string>{U8(L"அ"), U8(L"ஆ"), U8(L"உ"), U8(L"ஊ")}));
  EXPECT_TRUE(madeSince(lastPrune(), before)) << lastPrune();
  EXPECT_EQ(m_store.pruneDatabase(1, 10, 10), 0);
  EXPECT_EQ(words(), (std::vector<std::string>{U8(L"அ"), U8(L"உ"), U8(L"ஊ")}));
  EXPECT_EQ(m_store.pruneDatabase(0, 10, 10), 0);
  EXPECT_EQ(words(), (std::vector<std::string>{U8(L"உ"), U8(L"ஊ")}));
}

// Whether a table is over its limit does not depend on how its ids are
// spread: sparse, negative or extreme ids count as rows like any others.
TEST_F(Pruning, TheLimitCountsRowsWhateverTheirIds) {
  sqlite3* db = raw().get();
  const std::int64_t now = std::time(nullptr);
  const auto putWithId = [&](std::int64_t id, const std::wstring& word) {
    put(word, 1, 0, 0);
    raw().exec("UPDATE words SET id = " + std::to_string(id) + " WHERE word = '" + U8(word) + "'");
  };
  EXPECT_FALSE(m_store.needsPruning(0, 0, 0));  // empty tables
  putWithId(-9223372036854775807LL, L"அ");
  putWithId(-1, L"ஆ");
  putWithId(1000000, L"இ");
  putWithId(9223372036854775807LL, L"ஈ");
  EXPECT_TRUE(m_store.needsPruning(3, 10, 10));
  EXPECT_FALSE(m_store.needsPruning(4, 10, 10));
  EXPECT_TRUE(m_store.needsPruning(0, 10, 10));
  PutBigram(db, L"அ", L"ஆ", 1, now);
  PutBigram(db, L"ஆ", L"இ", 1, now);
  raw().exec("UPDATE bigrams SET id = id + 5000000000");
  EXPECT_TRUE(m_store.needsPruning(10, 1, 10));
  EXPECT_FALSE(m_store.needsPruning(10, 2, 10));
}

TEST_F(Pruning, LearnedPairsAndTriplesByTheSameRanking) {
  for (const wchar_t* word : {L"அ", L"ஆ", L"இ", L"ஈ"}) put(word, 1, 0, 0);
  put(L"உ", 1, 1, 0);
  const std::int64_t now = std::time(nullptr);
  sqlite3* db = raw().get();
  PutBigram(db, L"அ", L"ஆ", 30, now);               // frequent, recent: stays
  PutBigram(db, L"ஆ", L"இ", 1, now);                // rare, recent
  PutBigram(db, L"இ", L"ஈ", 30, now - 400 * kDay);  // long unused
  PutBigram(db, L"ஈ", L"உ", 1, now - 900 * kDay);   // a word of the user's: never pruned
  PutTrigram(db, L"அ", L"ஆ", L"இ", 1, now - 10 * kDay);
  PutTrigram(db, L"ஆ", L"இ", L"ஈ", 5, now);
  PutTrigram(db, L"இ", L"ஈ", L"உ", 1, now - 900 * kDay);
  EXPECT_TRUE(m_store.needsPruning(10, 3, 10));
  EXPECT_TRUE(m_store.needsPruning(10, 10, 2));

  EXPECT_EQ(m_store.pruneDatabase(10, 1, 1), 0);
  EXPECT_EQ(raw().column("SELECT word1_id || '-' || word2_id FROM bigrams ORDER BY id"),
            (std::vector<std::string>{"1-2", "4-5"}));
  EXPECT_EQ(raw().column("SELECT word1_id || '-' || word2_id || '-' || word3_id FROM trigrams ORDER BY id"),
            (std::vector<std::string>{"2-3-4", "3-4-5"}));
  EXPECT_EQ(count("words"), 5);
}

// A pruned word's pairs, triples, annotation and other-script rows go with
// it; rows left behind by words deleted earlier go too.
TEST_F(Pruning, DependentRowsGoWithThePrunedWord) {
  put(L"அப்பா", 9, 1, 0);
  put(L"வீடு", 9, 1, 0);
  const std::int64_t pruned = put(L"அம்மா", 1, 0, 500);
  const std::int64_t now = std::time(nullptr);
  PutBigram(raw().get(), L"அம்மா", L"அப்பா", 1, now);
  PutBigram(raw().get(), L"அப்பா", L"வீடு", 1, now);
  PutTrigram(raw().get(), L"அப்பா", L"வீடு", L"அம்மா", 1, now);
  m_store.addAnnotation(L"அம்மா", L"mother");
  m_store.addAnnotation(L"அப்பா", L"father");
  raw().exec(
      "INSERT INTO word_representations (word_id, script, representation) VALUES (3, 3, 'amma'), (1, 3, "
      "'appa')");
  raw().exec("INSERT INTO bigrams (word1_id, word2_id) VALUES (77, 1)");  // its first word is gone

  EXPECT_EQ(m_store.pruneDatabase(0, 100, 100), 0);
  EXPECT_EQ(words(), (std::vector<std::string>{U8(L"அப்பா"), U8(L"வீடு")}));
  EXPECT_EQ(raw().column("SELECT word1_id || '-' || word2_id FROM bigrams"), std::vector<std::string>{"1-2"});
  EXPECT_EQ(count("trigrams"), 0);
  EXPECT_EQ(raw().column("SELECT annotation FROM annotations"), std::vector<std::string>{"father"});
  EXPECT_EQ(raw().column("SELECT representation FROM word_representations"), std::vector<std::string>{"appa"});

  // A new word takes the pruned word's id, and none of its rows.
  EXPECT_EQ(m_store.addSingleWord(L"மாமா", std::nullopt, 0, 0, std::nullopt, 0), pruned);
  EXPECT_TRUE(m_store.getAnnotationForWord(L"மாமா").annotation.empty());
  EXPECT_EQ(m_store.getBigramPredictions(L"மாமா").size(), 0u);
  EXPECT_EQ(m_store.getTrigramPredictions(L"அப்பா", L"வீடு").size(), 0u);
}

TEST_F(Pruning, OnceADayAndOnlyOverTheLimits) {
  for (int i = 0; i < 15; ++i) put(std::wstring(1, static_cast<wchar_t>(L'க' + i)), 1, 0, i);
  m_store.maintainDatabase(20, 20, 20);  // within the limits: nothing, no time recorded
  EXPECT_EQ(lastPrune(), -1);

  const std::int64_t before = std::time(nullptr);
  m_store.maintainDatabase(5, 20, 20);  // ten learned words too many, never pruned before
  EXPECT_EQ(count("words"), 5);
  EXPECT_TRUE(madeSince(lastPrune(), before)) << lastPrune();

  // Within a day new words wait for the next pruning.
  for (int i = 0; i < 3; ++i) put(std::wstring(1, static_cast<wchar_t>(L'அ' + i)), 1, 0, 0);
  m_store.maintainDatabase(5, 20, 20);
  EXPECT_EQ(count("words"), 8);

  const std::int64_t now = std::time(nullptr);
  const struct {
    std::int64_t lastPrune;
    std::int64_t wordsAfter;
  } cases[] = {
      {now - kDay + 60, 8},  // less than a day ago
      {now - kDay - 60, 7},  // more than a day ago
      {now + 3 * kDay, 6},   // in the future (the clock was set back): due
  };
  int limit = 7;
  for (const auto& c : cases) {
    raw().exec("UPDATE metadata SET value = '" + std::to_string(c.lastPrune) + "' WHERE key = 'last_prune'");
    m_store.maintainDatabase(limit, 20, 20);
    EXPECT_EQ(count("words"), c.wordsAfter) << c.lastPrune;
    if (c.wordsAfter < 8) --limit;
  }
  EXPECT_TRUE(madeSince(lastPrune(), now)) << lastPrune();
}

// Over the limit only through the user's and protected words: nothing is
// deleted, yet the time is recorded and the next pruning waits a day.
TEST_F(Pruning, ProtectedWordsAloneOverTheLimit) {
  put(L"அ", 1, 1, 10);
  put(L"ஆ", 1, 2, 10);
  put(L"இ", 1, 0, 10);
  const std::int64_t before = std::time(nullptr);
  m_store.maintainDatabase(1, 10, 10);
  EXPECT_EQ(count("words"), 3);
  EXPECT_TRUE(madeSince(lastPrune(), before)) << lastPrune();
}

// A failing delete undoes the whole pruning: no word lost its pairs, and the
// time is not recorded, so the next maintenance tries again.
TEST_F(Pruning, AFailureUndoesThePruning) {
  put(L"அ", 1, 0, 100);
  put(L"ஆ", 1, 0, 0);
  put(L"இ", 1, 0, 0);
  PutTrigram(raw().get(), L"அ", L"ஆ", L"இ", 1, std::time(nullptr));
  PutTrigram(raw().get(), L"ஆ", L"இ", L"இ", 1, std::time(nullptr));
  raw().exec("CREATE TRIGGER keep_triples BEFORE DELETE ON trigrams BEGIN SELECT RAISE(ABORT, 'refused'); END");
  try {
    m_store.maintainDatabase(1, 10, 1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "SQL error in pruning words: refused");  // the triple of a pruned word
  }
  raw().exec("DROP TRIGGER keep_triples");
  EXPECT_EQ(count("words"), 3);
  EXPECT_EQ(count("trigrams"), 2);
  EXPECT_EQ(lastPrune(), -1);

  raw().exec("BEGIN IMMEDIATE");
  EXPECT_THROW(m_store.pruneDatabase(1, 10, 1), std::runtime_error);  // the other program holds the lock
  raw().exec("ROLLBACK");
}

TEST_F(Pruning, DropUnusedWords) {
  put(L"அ", 3, 0, 1);  // rare, unused: dropped
  put(L"ஆ", 4, 0, 1);  // used four times: stays
  put(L"இ", 1, 1, 1);  // the user's: stays
  put(L"ஈ", 2, 0, 1);
  PutBigram(raw().get(), L"ஆ", L"அ", 1, 0);
  PutTrigram(raw().get(), L"இ", L"ஆ", L"ஈ", 1, 0);
  m_store.addAnnotation(L"அ", L"a");
  EXPECT_FALSE(m_store.dropUnusedWords(48));  // not unused for two days
  EXPECT_TRUE(m_store.dropUnusedWords(0));
  EXPECT_EQ(words(), (std::vector<std::string>{U8(L"ஆ"), U8(L"இ")}));
  EXPECT_EQ(count("bigrams") + count("trigrams") + count("annotations"), 0);
  EXPECT_FALSE(m_store.dropUnusedWords(0));
}

}  // namespace
}  // namespace velmor::userdict::testing
