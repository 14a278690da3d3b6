// The indexed completion query against the literal LIKE query: the same rows
// in the same order on a randomised store, whatever the variations hold.
#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/VariationQuery.h"
#include "userdict/tests/store_fixture.h"
#include "userdict/tests/store_seeding.h"

namespace velmor::userdict::testing {
namespace {

TEST(RangeSuccessor, OnlyForTextThatLikeComparesExactly) {
  const std::optional<std::u16string> none;
  const struct {
    std::u16string variation;
    std::optional<std::u16string> successor;
  } cases[] = {
      {u"அ", u"ஆ"},           {u"கட", u"க\u0BA0"},
      {u"12", u"13"},         {u"[*?", u"[*@"},                   // GLOB syntax means nothing to LIKE
      {u"\u007F", u"\u0080"}, {u"", none},                        // every word: LIKE
      {u"அb", none},                                              // ASCII letters compare without case
      {u"Z", none},           {u"அ%", none},                      // wildcards
      {u"_", none},           {std::u16string(u"அ\0", 2), none},  // LIKE's text ends at U+0000
      {u"\U0001F600", none},                                      // surrogates
      {u"\uD7FF", none},                                          // its successor would be a surrogate
      {u"\uFFFD", none},                                          // LIKE reads U+FFFE and U+FFFF as U+FFFD
      {u"\uFFFF", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rangeSuccessor(c.variation), c.successor)
        << text::wstring_to_string(text::u16stringToWstring(c.variation));
  }
}

class VariationQuery : public StoreTest {};

// Only the indexes are read when every variation is a range (longer than a
// first letter, which has a form of its own below).
TEST_F(VariationQuery, RangesUseTheIndexes) {
  const PrefixVariations tamil = {{u"கடல", 1.0f}, {u"காத", 0.5f}, {u"ளம", 0.2f}};
  sqlite3_stmt* plan = nullptr;
  const std::string sql = "EXPLAIN QUERY PLAN " + variationQuerySql(tamil, VariationQueryForm::kIndexed);
  ASSERT_EQ(sqlite3_prepare_v2(raw().get(), sql.c_str(), -1, &plan, nullptr), SQLITE_OK);
  std::string details;
  while (sqlite3_step(plan) == SQLITE_ROW)
    details += std::string(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + "\n";
  sqlite3_finalize(plan);
  EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
  EXPECT_NE(details.find("idx_words_shortcut"), std::string::npos) << details;
}

// Random texts over an alphabet that holds Tamil letters, ASCII letters of
// both cases, digits, wildcards, a blank and a character outside the BMP.
std::wstring randomText(std::mt19937& random, size_t minLength, size_t maxLength) {
  static const std::wstring alphabet = L"கஙசடதநமலளழாிுெ்அஇaAbBzZ19%_ \U0001F600";
  std::uniform_int_distribution<size_t> length(minLength, maxLength), pick(0, alphabet.size() - 1);
  std::wstring text;
  for (size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
  return text;
}

// A variation made the way the engine makes them: the beginning of a stored
// word or shortcut, sometimes with a letter changed or its ASCII case flipped,
// sometimes empty or random.
std::u16string randomVariation(std::mt19937& random, const std::vector<std::wstring>& texts) {
  std::uniform_int_distribution<int> kind(0, 9);
  const int k = kind(random);
  if (k == 0) return u"";
  if (k == 1) return text::wstringToU16string(randomText(random, 1, 3));
  std::wstring text = texts[std::uniform_int_distribution<size_t>(0, texts.size() - 1)(random)];
  text = text.substr(0, std::uniform_int_distribution<size_t>(1, 4)(random));
  if (k == 2 && !text.empty()) text.back() = L'க';
  if (k == 3) {
    for (wchar_t& c : text) c = std::iswupper(c) ? std::towlower(c) : std::towupper(c);
  }
  return text::wstringToU16string(text);
}

// Fills the store with random rows; answers the words and shortcuts stored.
std::vector<std::wstring> fillRandomly(RawDb& raw, std::mt19937& random) {
  std::vector<std::wstring> texts;
  std::set<std::wstring> used;
  raw.exec("BEGIN");
  for (int i = 0; i < 3000; ++i) {
    WordRow row;
    row.word = randomText(random, 1, 6);
    if (!used.insert(row.word).second) continue;
    if (random() % 3 == 0) {
      std::wstring shortcut = randomText(random, 1, 3);
      if (used.insert(L"#" + shortcut).second) row.shortcut = shortcut;
    }
    row.frequency = static_cast<int>(random() % 8);
    row.keep = static_cast<int>(random() % 3);
    row.lastUsed = 1'600'000'000 + i;  // no two rows tie in the order
    row.emoji = random() % 10 == 0 ? 1 : 0;
    PutWord(raw.get(), row);
    texts.push_back(row.word);
    if (row.shortcut) texts.push_back(*row.shortcut);
  }
  raw.exec("COMMIT");
  return texts;
}

void expectSameRows(const std::vector<UserWordData>& actual, const std::vector<UserWordData>& expected,
                    const std::string& where) {
  ASSERT_EQ(actual.size(), expected.size()) << where;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(text::wstring_to_string(actual[i].word), text::wstring_to_string(expected[i].word)) << where;
    EXPECT_EQ(actual[i].frequency, expected[i].frequency);
    EXPECT_EQ(actual[i].lastUsed, expected[i].lastUsed);
    EXPECT_EQ(actual[i].isShortcutMatch, expected[i].isShortcutMatch);
    EXPECT_EQ(actual[i].isEmoji, expected[i].isEmoji);
  }
}

TEST_F(VariationQuery, SameRowsAsTheLiteralQueryOnARandomStore) {
  std::mt19937 random(4242);
  const std::vector<std::wstring> texts = fillRandomly(raw(), random);

  sqlite3* db = QuorinUserDictionaryTestAccess::connection(m_store);
  // Without the input method's completion indexes, then with them.
  for (const bool indexed : {false, true}) {
    if (indexed) {
      ASSERT_TRUE(m_store.ensureCompletionIndexes());
    }
    int allRanges = 0, nonEmpty = 0;
    for (int round = 0; round < 400; ++round) {
      PrefixVariations variations;
      const int count = std::uniform_int_distribution<int>(1, round % 4 == 0 ? 30 : 4)(random);
      bool ranges = true;
      for (int i = 0; i < count; ++i) {
        variations.emplace_back(randomVariation(random, texts), 1.0f);
        ranges = ranges && rangeSuccessor(variations.back().first).has_value();
      }
      const std::vector<UserWordData> expected = queryVariations(db, variations, VariationQueryForm::kLiteral);
      const std::vector<UserWordData> actual = m_store.getPredictionsForVariations(variations);
      allRanges += ranges;
      nonEmpty += !expected.empty();
      expectSameRows(actual, expected, "round " + std::to_string(round));
    }
    // Every one-letter prefix, and first letters of two characters with
    // their variations the way the engine makes them (answered from the
    // first-letter indexes).
    for (const char16_t letter : std::u16string(u"கஙசடதநமலளழாிுெ்அஇaAbBzZ19%_ ")) {
      const PrefixVariations variations = {{std::u16string(1, letter), 1.0f}};
      expectSameRows(m_store.getPredictionsForVariations(variations),
                     queryVariations(db, variations, VariationQueryForm::kLiteral),
                     text::wstring_to_string(std::wstring(1, letter)));
    }
    for (int round = 0; round < 300; ++round) {
      PrefixVariations variations;
      const int count = std::uniform_int_distribution<int>(1, 8)(random);
      for (int i = 0; i < count; ++i) {
        std::u16string variation = text::wstringToU16string(texts[random() % texts.size()]).substr(0, 2);
        if (round % 3 == 0) variation = variation.substr(0, 1);  // one- and two-unit variations mixed
        variations.emplace_back(variation, 1.0f);
      }
      const std::vector<UserWordData> expected = queryVariations(db, variations, VariationQueryForm::kLiteral);
      nonEmpty += !expected.empty();
      expectSameRows(m_store.getPredictionsForVariations(variations), expected, "letters " + std::to_string(round));
    }
    // Both forms and both outcomes were exercised.
    EXPECT_GT(allRanges, 40);
    EXPECT_LT(allRanges, 360);
    EXPECT_GT(nonEmpty, 400);
  }
}

// A variation cut inside a surrogate pair (the first half of an emoji, as a
// prefix cut between its two units gives) is bound as U+FFFD, as the
// library's own reading of such text gives: the query throws nothing and
// finds what the variation with U+FFFD there finds, not the emoji's words.
TEST_F(VariationQuery, AVariationCutInsideASurrogatePairIsReadAsTheReplacementCharacter) {
  PutWord(raw().get(), WordRow(L"\U0001F600x", 5));  // offered: used often
  PutWord(raw().get(), WordRow(L"\uFFFDy", 5));
  PutWord(raw().get(), WordRow(L"\uFFFDxz", 5));
  const auto words = [&](const std::u16string& variation) {
    std::vector<std::wstring> found;
    for (const UserWordData& row : m_store.getPredictionsForVariations({{variation, 1.0f}})) found.push_back(row.word);
    return found;
  };
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "with the completion indexes" : "without them");
    if (indexed) {
      ASSERT_TRUE(m_store.ensureCompletionIndexes());
    }
    for (const std::u16string& variation : {std::u16string(1, u'\xD83D'), std::u16string(u"\xD83Dx")}) {
      std::u16string replaced = variation;
      replaced[0] = u'\uFFFD';
      std::vector<std::wstring> found;
      EXPECT_NO_THROW(found = words(variation));
      EXPECT_EQ(found, words(replaced));
    }
    EXPECT_EQ(words(u"\uFFFDx"), std::vector<std::wstring>{L"\uFFFDxz"});
  }
}

// The first letter of a word, one or two characters with its variations, is
// read best first from the first-letter indexes and the shortcuts from theirs:
// no row of the table is read to find the five best.
TEST_F(VariationQuery, FirstLettersUseTheFirstLetterIndexes) {
  ASSERT_TRUE(m_store.ensureCompletionIndexes());
  const struct {
    std::string sql;
    const char* index;
  } cases[] = {
      {firstLetterWordsSql(1), "INDEX idx_words_initial "},
      {firstLetterWordsSql(2), "INDEX idx_words_initial_two "},
      {firstLetterShortcutsSql(), "COVERING INDEX idx_words_shortcut_completion "},
  };
  for (const auto& c : cases) {
    sqlite3_stmt* plan = nullptr;
    const std::string sql = "EXPLAIN QUERY PLAN " + c.sql;
    ASSERT_EQ(sqlite3_prepare_v2(raw().get(), sql.c_str(), -1, &plan, nullptr), SQLITE_OK);
    std::string details;
    while (sqlite3_step(plan) == SQLITE_ROW)
      details += std::string(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + "\n";
    sqlite3_finalize(plan);
    EXPECT_NE(details.find(c.index), std::string::npos) << details;
    EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
  }
}

}  // namespace
}  // namespace velmor::userdict::testing
