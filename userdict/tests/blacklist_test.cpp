/*
 * Tests the blacklist from adding entries to looking words up and removing them. The fixture's
 * tests work on m_store, with raw() seeding or counting rows in the table behind it; the last test
 * uses a store that was never initialized. An entry ending in * covers the words with that prefix,
 * while a removal takes only the entry spelled exactly so. A success code does not tell whether a
 * row changed, so counts, look-ups or log text are checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

TEST_F(StoreTest, BlacklistHoldsAtMostAThousandEntries) {
  EXPECT_TRUE(m_store.getBlacklistedWords().empty());
  // An empty word is answered as stored, yet the count below stays 0.
  EXPECT_EQ(m_store.addToBlacklist(L""), kBlacklistStored);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM blacklist"), 0);
  // Seeds w1 to w998 directly. அ* then makes 999, its repeat adds nothing, இ makes 1000 and ஈ is
  // refused.
  raw().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 998) "
      "INSERT INTO blacklist (word) SELECT 'w' || i FROM n");
  EXPECT_EQ(m_store.addToBlacklist(L"அ*"), kBlacklistStored);
  EXPECT_EQ(m_store.addToBlacklist(L"அ*"), kBlacklistStored);  // already present
  EXPECT_EQ(m_store.addToBlacklist(L"இ"), kBlacklistStored);   // the 1000th
  EXPECT_EQ(m_store.addToBlacklist(L"ஈ"), kBlacklistFull);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM blacklist"), 1000);
  std::vector<std::wstring> entries = m_store.getBlacklistedWords();
  EXPECT_EQ(entries.size(), 1000u);
  EXPECT_NE(std::find(entries.begin(), entries.end(), L"அ*"), entries.end());
}

TEST_F(StoreTest, BlacklistExactAndPrefixEntries) {
  ASSERT_EQ(m_store.addToBlacklist(L"அ*"), kBlacklistStored);
  ASSERT_EQ(m_store.addToBlacklist(L"கடல்"), kBlacklistStored);
  ASSERT_EQ(m_store.addToBlacklist(L"ab*"), kBlacklistStored);
  // அ* covers அ itself as well as longer words. கடல் has no star, so neither the shorter கடல nor
  // the longer கடல்கள் matches it.
  const struct {
    const wchar_t* word;
    bool listed;
  } cases[] = {
      {L"அம்மா", true}, {L"அ", true},      {L"ஆ", false},  {L"கடல்", true},
      {L"கடல", false}, {L"கடல்கள்", false}, {L"ABC", true},  // LIKE ignores ASCII case
      {L"a", false},   {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(m_store.isWordBlacklisted(c.word), c.listed) << U8(c.word);

  velmor::testing::CapturedLog out;
  EXPECT_TRUE(m_store.removeFromBlacklist(L"அ"));  // only the entry as stored goes
  EXPECT_TRUE(m_store.isWordBlacklisted(L"அம்மா"));
  EXPECT_TRUE(m_store.removeFromBlacklist(L"அ*"));
  EXPECT_FALSE(m_store.isWordBlacklisted(L"அம்மா"));
  EXPECT_EQ(out.Notes(), "");  // entries are shown only while debugging
}

// Both removals answer true, so only the debug text tells a missing entry from a deleted one.
TEST_F(StoreTest, BlacklistRemovalMessagesWhileDebugging) {
  ASSERT_EQ(m_store.addToBlacklist(L"அ*"), kBlacklistStored);
  velmor::testing::CapturedLog out(/*debug=*/true);
  EXPECT_TRUE(m_store.removeFromBlacklist(L"அ"));
  EXPECT_TRUE(m_store.removeFromBlacklist(L"அ*"));
  EXPECT_EQ(out.Notes(), U8(L"Word 'அ' was not in the blacklist.\nWord 'அ*' successfully removed from the "
                            L"blacklist.\n"));
}

TEST(Blacklist, FailuresWithoutConnection) {
  QuorinUserDictionary store;
  velmor::testing::CapturedLog err;
  // Each of the four calls logs one line, in call order; the add already fails at counting the
  // entries.
  EXPECT_EQ(store.addToBlacklist(L"அ"), kBlacklistFailed);
  EXPECT_FALSE(store.isWordBlacklisted(L"அ"));
  EXPECT_FALSE(store.removeFromBlacklist(L"அ"));
  EXPECT_TRUE(store.getBlacklistedWords().empty());
  EXPECT_EQ(err.Problems(),
            "Failed to prepare count statement: no database connection\n"
            "Failed to prepare exact match statement: no database connection\n"
            "Failed to prepare statement: no database connection\n"
            "Failed to prepare statement: no database connection\n");
}

}  // namespace
}  // namespace velmor::userdict::testing
