// Consonant skeletons of typed text and the search by skeleton.
#include <gtest/gtest.h>

#include <algorithm>

#include "ime/engine/TamilCharacterSets.h"
#include "ime/engine/TraceText.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "ime/engine/tests/model_fixtures.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using engine::VectorBasedPredictor;

using Words = std::vector<std::u16string>;

// The copy is ordered by UTF-16 code unit, not by Tamil collation, which is enough to compare two
// lists regardless of their order. Duplicates stay, so a word that a search returns twice makes
// the comparison fail.
Words Sorted(Words words) {
  std::sort(words.begin(), words.end());
  return words;
}

// The ranking is lost here, so a test that cares about order has to look at the rows themselves.
Words SortedWords(const std::vector<engine::PredictionResult>& rows) {
  Words words;
  for (const auto& row : rows) words.push_back(row.word);
  return Sorted(words);
}

TEST(ConsonantPattern, CharacterSets) {
  EXPECT_EQ(engine::kTamilConsonants.size(), 22u);
  for (char16_t c : engine::kTamilConsonants) EXPECT_TRUE(VectorBasedPredictor::isTamilConsonant(c));
  EXPECT_FALSE(VectorBasedPredictor::isTamilConsonant(u'\u0BB6'));  // SHA is not one of them
  EXPECT_TRUE(VectorBasedPredictor::isVowelSign(u'\u0BCD'));        // the pulli counts as a sign
  EXPECT_FALSE(VectorBasedPredictor::isVowelSign(u'\u0BD7'));
  EXPECT_TRUE(VectorBasedPredictor::isTamilVowel(u'\u0B83'));  // the aytham counts as a vowel
  EXPECT_FALSE(VectorBasedPredictor::isTamilVowel(u'\u0B95'));
  EXPECT_FALSE(VectorBasedPredictor::isTamilConsonant(u'k'));
}

TEST(ConsonantPattern, CreatedFromTypedText) {
  // No model file is loaded, since the skeleton depends on the typed text alone. In கால் the
  // letter க becomes க், the sign ா is dropped and ல் keeps its one pulli, which gives க்ல்.
  VectorBasedPredictor model(false);
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"கால்", u"க்ல்"},   {u"கை", u"க்"},
      {u"தமிழ்", u"த்ம்ழ்"}, {u"அம்மா", u"அம்ம்"},  // an independent vowel stays, without a pulli
      {u"ஃ", u"ஃ"},      {u"kal", u""},
      {u"க ல", u"க்ல்"},   {u"", u""},
  };
  for (const auto& [typed, pattern] : cases) EXPECT_EQ(model.createConsonantPattern(typed), pattern);
}

class PatternSearch : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so the model is written and loaded
  // anew. A fatal failure here skips the test body, which can therefore rely on a loaded model.
  void SetUp() override { ASSERT_TRUE(model.initialize(WriteModelFile(ExampleInput()))); }
  VectorBasedPredictor model{false};
};

TEST_F(PatternSearch, FindsWordsByTheirFirstConsonants) {
  // க் finds words whose first consonant is க and that hold at most four
  // consonants; அகம் qualifies since the vowel before க is passed over.
  EXPECT_EQ(SortedWords(model.getWordPredictionsByConsonantPattern(u"க்", 20)),
            Sorted({u"அகம்", u"கண்", u"கல", u"கலம்", u"கலை", u"கள்", u"கால்", u"காலை"}));
  // அகம் and கள் drop out compared with the search above: their second consonants are ம and ள, not
  // ல.
  EXPECT_EQ(SortedWords(model.getWordPredictionsByConsonantPattern(u"க்ல்", 20)),
            Sorted({u"கல", u"கலம்", u"கலை", u"கால்", u"காலை"}));
  // The pattern has to cover just the leading consonants: தமிழன் goes on with ன after த, ம and ழ.
  EXPECT_EQ(SortedWords(model.getWordPredictionsByConsonantPattern(u"த்ம்ழ்", 20)), Sorted({u"தமிழ்", u"தமிழன்"}));
  const auto top = model.getWordPredictionsByConsonantPattern(u"க்ல்", 2);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].word, u"காலை");
  EXPECT_EQ(top[0].frequency, 300);
  EXPECT_EQ(top[0].contextLength, 0);
  EXPECT_EQ(top[1].frequency, 100);
}

TEST_F(PatternSearch, InvalidPatternsAreRefused) {
  VectorBasedPredictor traced(true);
  {
    // Takes in whatever loading logs in debug mode. It ends with the block, so the captures below
    // hold the search's lines alone.
    velmor::testing::CapturedLog quiet(true);
    ASSERT_TRUE(traced.initialize(WriteModelFile(ExampleInput())));
  }
  // In turn: no text, a missing pulli, a vowel under the pulli, a vowel sign, a second consonant
  // without its pulli, and a letter outside the consonant set.
  for (const std::u16string pattern : {u"", u"க", u"அ்", u"கா", u"க்ல", u"ஶ்"}) {
    velmor::testing::CapturedLog out(true);
    EXPECT_TRUE(traced.getWordPredictionsByConsonantPattern(pattern, 10).empty());
    EXPECT_EQ(out.Notes(), "Invalid consonant pattern: " + engine::traceText(pattern) + "\n");
  }
  velmor::testing::CapturedLog out(true);
  traced.getWordPredictionsByConsonantPattern(u"த்ம்", 10);
  EXPECT_EQ(out.Notes(), "Consonant pattern: த்ம், Found words: 3\n");
}

TEST_F(PatternSearch, MatchingAWord) {
  EXPECT_TRUE(model.matchesConsonantPattern(u"காலை", u"க்ல்"));
  EXPECT_FALSE(model.matchesConsonantPattern(u"கள்", u"க்ல்"));
  EXPECT_FALSE(model.matchesConsonantPattern(u"க", u"க்ல்"));  // too few consonants
  EXPECT_FALSE(model.matchesConsonantPattern(u"", u"க்"));
  EXPECT_TRUE(model.matchesConsonantPattern(u"கடலலைகள்", u"க்"));  // the filter has no consonant limit
  // Filtering the completions of க must leave the same five words that the direct search for this
  // pattern finds.
  const auto kept = model.filterConsonantPatternResults(model.getWordPredictions(u"க", 20), u"க்ல்");
  EXPECT_EQ(SortedWords(kept), Sorted({u"கல", u"கலம்", u"கலை", u"கால்", u"காலை"}));
}

}  // namespace
}  // namespace velmor::enginetest
