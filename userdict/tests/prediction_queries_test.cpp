#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/VariationQuery.h"
#include "userdict/tests/store_fixture.h"
#include "userdict/tests/store_seeding.h"

namespace velmor::userdict::testing {
namespace {

class PredictionQueries : public StoreTest {
 protected:
  void put(const WordRow& row) { PutWord(raw().get(), row); }
  static PrefixVariations variations(std::initializer_list<std::u16string> texts) {
    PrefixVariations list;
    for (const auto& text : texts) list.emplace_back(text, 1.0f);
    return list;
  }
  static std::vector<std::wstring> words(const std::vector<UserWordData>& rows) {
    std::vector<std::wstring> result;
    for (const auto& row : rows) result.push_back(row.word);
    return result;
  }
};

// Offered: frequency above 3, or keep 1 at any frequency; at most 5, most
// frequent first, then most recent.
TEST_F(PredictionQueries, OfferRuleOrderAndLimit) {
  const std::int64_t t = 1700000000;
  put({L"அகம்", 3, 0, {}, t});       // frequency 3, learned: not offered
  put({L"அகல்", 3, 2, {}, t});       // frequency 3, protected: not offered
  put({L"அகழி", 4, 0, {}, t + 1});  // frequency 4: offered
  put({L"அகரம்", 1, 1, {}, t});      // the user's word: offered at frequency 1
  put({L"அகவை", 4, 2, {}, t + 2});  // frequency 4, protected: offered
  put({L"அகத்தி", 9, 0, {}, t});
  put({L"அகந்தை", 7, 1, {}, t});
  put({L"அகற்று", 5, 0, {}, t});
  put({L"இகழ்", 50, 1, {}, t});  // another prefix
  const std::vector<UserWordData> rows = m_store.getPredictionsForVariations(variations({u"அக"}));
  EXPECT_EQ(words(rows), (std::vector<std::wstring>{L"அகத்தி", L"அகந்தை", L"அகற்று", L"அகவை", L"அகழி"}));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].frequency, 9);
  EXPECT_EQ(rows[3].lastUsed, t + 2);
  EXPECT_FALSE(rows[0].isShortcutMatch);
  EXPECT_FALSE(rows[0].isEmoji);

  // Below the limit the user's word at frequency 1 is there too.
  EXPECT_EQ(words(m_store.getPredictionsForVariations(variations({u"அகர", u"அகழ"}))),
            (std::vector<std::wstring>{L"அகழி", L"அகரம்"}));
  EXPECT_TRUE(m_store.getPredictionsForVariations({}).empty());
}

TEST_F(PredictionQueries, ShortcutMatchAndEmojiFlags) {
  put({L"கடல்", 5, 1, L"கட"});                   // found by word and by shortcut
  put({L"அம்மா", 6, 1, L"மா"});                  // by its shortcut, through the second variation
  put({L"கடவுள்", 7, 1});                        // by word, no shortcut
  put({L"கனி", 8, 1, L"Ab"});                   // shortcut matched by LIKE only through ASCII case
  put({L"😀", 9, 1, L"கடி", 1'700'000'000, 1});  // an emoji entry called up by its shortcut
  const std::vector<UserWordData> rows = m_store.getPredictionsForVariations(variations({u"கட", u"மா", u"ab"}));
  ASSERT_EQ(words(rows), (std::vector<std::wstring>{L"😀", L"கனி", L"கடவுள்", L"அம்மா", L"கடல்"}));
  const bool shortcutMatch[] = {true, false, false, true, true};
  const bool emoji[] = {true, false, false, false, false};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].isShortcutMatch, shortcutMatch[i]) << i;
    EXPECT_EQ(rows[i].isEmoji, emoji[i]) << i;
  }
  // An empty variation matches every offered row and every shortcut.
  const std::vector<UserWordData> all = m_store.getPredictionsForVariations(variations({u""}));
  ASSERT_EQ(all.size(), 5u);
  EXPECT_TRUE(all[1].isShortcutMatch);
  EXPECT_FALSE(all[2].isShortcutMatch);  // no shortcut
}

TEST_F(PredictionQueries, ConsonantPatternLengthBound) {
  // Consonant patterns: கடல் → கடல, கடலலை → கடலல, கடலோரம் → கடலரம, கடலோரமே → கடலரமம... (vowel signs dropped)
  const std::int64_t t = 1'700'000'000;
  put({L"கடல்", 5, 0, std::nullopt, t + 1});  // pattern of 3; used last, so first of the two of frequency 5
  put({L"கடலலை", 5, 0, std::nullopt, t});    // 4
  put({L"கடலோரம்", 6, 0});                    // 5: the longest allowed for a pattern of 2
  put({L"கடலோரமும்", 9, 0});                  // 6: too long
  put({L"கடி", 3, 0});                       // not offered
  put({L"கட்டு", 9, 1, L"கட்"});               // has a shortcut: never offered here
  put({L"அகடு", 9, 0});                      // the pattern is not at its start
  const std::vector<UserWordData> rows = m_store.getPredictionsByConsonantPattern(u"கட");
  EXPECT_EQ(words(rows), (std::vector<std::wstring>{L"கடலோரம்", L"கடல்", L"கடலலை"}));
  EXPECT_TRUE(m_store.getPredictionsByConsonantPattern(u"").empty());
}

TEST_F(PredictionQueries, PrefixPredictionsRankedByEditDistance) {
  put({L"abacus", 5, 1});
  put({L"ABBA", 50, 1});  // matched by LIKE whatever the case, but its head differs in two units
  put({L"abc", 9, 1});
  put({L"abd", 9, 1, L"அ"});  // a word with a shortcut is left out
  put({L"abz", 2, 0});        // not offered
  EXPECT_EQ(m_store.getPredictions(L"ab"), (std::vector<std::wstring>{L"abc", L"abacus", L"ABBA"}));
  EXPECT_TRUE(m_store.getPredictions(L"zz").empty());
}

TEST_F(PredictionQueries, WordForShortcut) {
  put({L"அம்மா", 1, 1, L"அ"});
  EXPECT_EQ(m_store.getWordForShortcut(L"அ"), std::optional<std::wstring>(L"அம்மா"));
  EXPECT_EQ(m_store.getWordForShortcut(L"ஆ"), std::nullopt);
}

TEST(EditDistance, LevenshteinOverUtf16Units) {
  const struct {
    std::u16string a, b;
    int distance;
  } cases[] = {
      {u"", u"", 0},         {u"abc", u"", 3},
      {u"", u"ab", 2},       {u"kitten", u"sitting", 3},
      {u"ab", u"ba", 2},     {u"அம்மா", u"அம்மா", 0},
      {u"அம்மா", u"அமமா", 1}, {u"\U0001F600", u"\U0001F601", 1},  // one of the two units differs
  };
  for (const auto& c : cases) EXPECT_EQ(editDistance(c.a, c.b), c.distance);
}

TEST_F(PredictionQueries, LiteralStatementForOneVariation) {
  const std::string sql = variationQuerySql(variations({u"அ"}), VariationQueryForm::kLiteral);
  EXPECT_EQ(sql,
            "SELECT word, shortcut, frequency, last_used, emoji FROM words WHERE ((word LIKE ? || '%' OR shortcut LIKE "
            "? || '%')) AND (frequency > 3 OR keep == 1) ORDER BY frequency DESC, last_used DESC LIMIT 5;");
  EXPECT_NE(variationQuerySql(variations({u"அ", u"ஆ"}), VariationQueryForm::kLiteral).find("|| '%') OR (word LIKE"),
            std::string::npos);
}

// While the other program holds the write lock, a query answers an empty list
// and reports nothing.
TEST_F(PredictionQueries, EmptyWhileTheFileIsLocked) {
  useRollbackJournal();
  put({L"அம்மா", 9, 1, L"அ"});
  ASSERT_EQ(m_store.getPredictionsForVariations(variations({u"அ"})).size(), 1u);
  raw().lockOutOtherConnections();
  velmor::testing::CapturedLog out_and_err;
  EXPECT_TRUE(m_store.getPredictionsForVariations(variations({u"அ"})).empty());
  EXPECT_TRUE(m_store.getBigramPredictionsEx(L"அம்மா").empty());
  EXPECT_EQ(out_and_err.Notes(), "");
  EXPECT_EQ(out_and_err.Problems(), "");
  raw().releaseLock();
}

}  // namespace
}  // namespace velmor::userdict::testing
