// Scoring and re-ranking of the Tamil enhancer: the score formula and its
// exact single-precision values, the user-word boost and its bounds, variant
// rows, configuration and the score trace.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/tests/printed_score.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using engine::EnhancedPrediction;
using engine::EnhancementOptions;
using engine::PredictionResult;
using engine::predictor::ScoringConfig;
using engine::predictor::TamilEnhancer;
using engine::predictor::TamilScoringFactors;

// All test times are offsets from this fixed second, so the recency part of the boost gives the
// same numbers on every run.
constexpr int64_t kNow = 1750000000;
constexpr int64_t kDay = 86400;
// A boosted frequency too large for 32 bits is clamped to this value, which the saturation tests
// compare against.
constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();

// The enhancer with its working state open to the test.
class ScoringProbe : public TamilEnhancer {
 public:
  // The fixed clock replaces the real one, so a row whose lastUsed is kNow counts as used today.
  ScoringProbe() {
    setClock([] { return kNow; });
  }
  using TamilEnhancer::currentPrefix;
  using TamilEnhancer::currentWord;
};

PredictionResult ModelRow(const std::u16string& word, uint16_t frequency, uint32_t wordId = 0) {
  PredictionResult row;
  row.word = word;
  row.frequency = frequency;
  row.wordId = wordId;
  return row;
}

// The frequency stays the row's own. The count and the last use only enter through the boost,
// which enhancePredictions adds while it scores.
PredictionResult UserRow(const std::u16string& word, uint16_t frequency, int32_t userFrequency, int64_t lastUsed) {
  PredictionResult row = ModelRow(word, frequency);
  row.isUserWord = true;
  row.userFrequency = userFrequency;
  row.lastUsed = lastUsed;
  return row;
}

std::vector<std::u16string> Words(const std::vector<EnhancedPrediction>& rows) {
  std::vector<std::u16string> words;
  for (const auto& row : rows) words.push_back(row.word);
  return words;
}

TEST(ScoringWeights, TheEnhancerStartsWithItsDefaultWeights) {
  using Factors = TamilScoringFactors;
  // Pointers to members let one table check each weight twice: on a plain factors object and on a
  // new enhancer. A weight changed in only one of the two places fails here with its place in the
  // table.
  const std::pair<float Factors::*, float> weights[] = {
      {&Factors::positionStartWeight, 0.9f},    {&Factors::positionMiddleWeight, 0.7f},
      {&Factors::positionEndWeight, 0.8f},      {&Factors::dialectalWeight, 0.6f},
      {&Factors::structureMiddleWeight, 0.95f}, {&Factors::structureEndWeight, 0.85f},
      {&Factors::structureStartWeight, 0.85f},  {&Factors::compoundJoinWeight, 0.9f},
      {&Factors::exactMatchBoost, 1.5f},        {&Factors::shortWordFactor, 0.85f},
      {&Factors::mediumWordFactor, 1.1f},       {&Factors::longWordFactor, 0.9f},
      {&Factors::veryLongWordFactor, 0.8f},     {&Factors::consonantVariationWeight, 0.9f},
      {&Factors::vowelVariationWeight, 0.98f},  {&Factors::multipleVariationPenalty, 0.85f},
      {&Factors::offPositionWeight, 0.98f},
  };
  const ScoringProbe enhancer;
  const Factors defaults;
  for (size_t i = 0; i < std::size(weights); ++i) {
    const auto [field, value] = weights[i];
    EXPECT_EQ(defaults.*field, value) << "weight " << i + 1;
    EXPECT_EQ(enhancer.scoringFactors().*field, value) << "weight " << i + 1;
  }
  // The base weights are checked through the derived factors and through ScoringConfig itself,
  // because the derived type could set its own values.
  const std::array<float, 6> base = {1.0f, 0.8f, 0.6f, 0.7f, 0.3f, 0.1f};
  EXPECT_EQ(defaults.baseWeights, base);
  EXPECT_EQ(ScoringConfig().baseWeights, base);
}

TEST(VariationScore, EachLengthFactor) {
  ScoringProbe enhancer;
  // Position 0, a prefix as long as the word and equal to it: only the
  // length factor and the start weights (0.85, 0.9) change the logarithm.
  const std::pair<size_t, float> lengths[] = {{1, 0.85f}, {3, 0.85f}, {4, 1.1f}, {5, 1.1f},
                                              {6, 0.9f},  {7, 0.9f},  {8, 0.8f}, {20, 0.8f}};
  // The lengths sit at the edges of the bands: 3 is still short, 4 and 5 are medium, 6 and 7 long,
  // and 8 starts the very long band.
  for (const auto& [length, factor] : lengths) {
    enhancer.currentWord = std::u16string(length, u'க');
    enhancer.currentPrefix = enhancer.currentWord;
    // Each factor is multiplied in on its own and stored back as a float, in the order of the
    // formula: length, structure, position. Grouping the constants first could round differently
    // and break the exact comparison.
    float expected = std::log1p(100.0f);
    expected = expected * factor;
    expected = expected * 0.85f;
    expected = expected * 0.9f;
    // The exact-match flag is false although prefix and word are equal. The flag comes from the
    // caller, and true would take the shorter path that skips these weights.
    EXPECT_EQ(enhancer.calculateVariationScore(100, 1.0f, 0, length, false, false), expected) << length;
  }
}

TEST(EnhancePredictions, ScoresOfTheReferenceCandidates) {
  ScoringProbe enhancer;
  // Default options: character variations, minimum similarity 0.8, 3 variants.
  const auto rows = enhancer.enhancePredictions({ModelRow(u"கலை", 100, 7), ModelRow(u"கல", 100, 9)}, u"கல", {});
  // The ranking goes by score, not by input order: கல was second in the input and comes first. Its
  // variant கள passes the real candidate கலை, which loses a third of its score because the prefix
  // covers 2 of its 3 units. The other variant, கழ, has similarity 0.9 x 0.85 = 0.765 and is
  // dropped by the 0.8 minimum.
  ASSERT_EQ(Words(rows), (std::vector<std::u16string>{u"கல", u"கள", u"கலை"}));

  EXPECT_EQ(Printed(rows[0].score), "6.9226809");  // exact match: log1p(100) x 1.5
  EXPECT_FALSE(rows[0].isVariation);
  EXPECT_EQ(rows[0].similarity, 1.0f);
  EXPECT_EQ(rows[0].wordId, 9u);

  // The variant of கல: a consonant difference at index 1, type weight 0.882.
  EXPECT_EQ(Printed(rows[1].score), "2.6468663");
  // The score is 4.615120 x 0.85 x 0.85 x 0.9 x 0.882. The similarity is no factor in it; it only
  // decides whether the variant is kept.
  EXPECT_TRUE(rows[1].isVariation);
  EXPECT_FALSE(rows[1].isDialectal);
  EXPECT_FALSE(rows[1].isUserWord);
  // The last position gives 0.9 and the confusion of ல with ள gives 0.9, so 0.81 just passes the
  // minimum of 0.8.
  EXPECT_EQ(rows[1].similarity, 0.9f * 0.9f);
  // A variant has no frequency or id of its own; it carries those of the candidate it was made
  // from, here 100 and 9.
  EXPECT_EQ(rows[1].frequency, 100u);
  EXPECT_EQ(rows[1].wordId, 9u);

  // log1p(100) x 2/3 x 0.85 x 0.85 x 0.9; its variants fall below 0.8.
  EXPECT_EQ(Printed(rows[2].score), "2.0006549");
  EXPECT_EQ(rows[2].wordId, 7u);
}

TEST(EnhancePredictions, EmptyWordAndZeroFrequency) {
  ScoringProbe enhancer;
  enhancer.currentPrefix = u"கல";
  enhancer.currentWord = u"";
  // Length 0: 0.85 for the length, 0.95 structure, 0.7 position, type 1.0.
  float expected = std::log1p(100.0f);
  expected = expected * 0.85f;
  expected = expected * 0.95f;
  expected = expected * 0.7f;
  // A length of 0 allows no position/length ratio, so the expected weights are those of the middle
  // range. The prefix is longer than the word, so no length penalty applies either.
  EXPECT_EQ(enhancer.calculateVariationScore(100, 1.0f, 0, 0, false, false), expected);

  const auto rows = enhancer.enhancePredictions({ModelRow(u"கடல்", 0), ModelRow(u"கடை", 5)}, u"க", {});
  ASSERT_EQ(Words(rows).back(), u"கடல்");
  // log1p(0) is 0, so the product stays 0 whatever the other weights are, and the row sinks to the
  // end.
  EXPECT_EQ(rows.back().score, 0.0f);
  EXPECT_GT(rows.front().score, 0.0f);
}

TEST(EnhancePredictions, BothOptionsOffKeepsTheInputOrder) {
  ScoringProbe enhancer;
  EnhancementOptions options;
  // Sorting happens only when at least one of the two options is on. With both off, the rows come
  // back in input order and without variants.
  options.useCharacterVariations = false;
  options.useDialectalPatterns = false;
  const std::vector<PredictionResult> candidates = {ModelRow(u"கடல்", 1), ModelRow(u"கலை", 1000), ModelRow(u"கல", 50)};
  const auto rows = enhancer.enhancePredictions(candidates, u"கல", options);
  EXPECT_EQ(Words(rows), (std::vector<std::u16string>{u"கடல்", u"கலை", u"கல"}));
  // Scores are still computed when nothing is sorted: the first row has the lower one, which shows
  // that the order was left alone.
  EXPECT_LT(rows[0].score, rows[1].score);

  options.useCharacterVariations = true;
  // One option is enough to bring sorting back. The exact match கல scores log1p(50) x 1.5, about
  // 5.90, and passes கலை, which has 20 times its frequency but scores only about 3.00.
  EXPECT_EQ(Words(enhancer.enhancePredictions(candidates, u"கல", options)).front(), u"கல");
}

TEST(EnhancePredictions, SameVariantFromTwoCandidatesKeepsTheBetterRow) {
  ScoringProbe enhancer;
  EnhancementOptions options;
  // The default minimum of 0.8 would drop the 0.765 variant from கழ, and then there would be no
  // duplicate to resolve.
  options.minSimilarity = 0.0f;
  // The filter on isVariation matters because a word can be present both as a candidate and as a
  // variant, and only the variant rows are counted here.
  auto variantRows = [](const std::vector<EnhancedPrediction>& rows, const std::u16string& word) {
    std::vector<EnhancedPrediction> found;
    for (const auto& row : rows) {
      if (row.isVariation && row.word == word) found.push_back(row);
    }
    return found;
  };

  // கள comes from கல (0.81, frequency 10) and from கழ (0.765, frequency 100).
  auto rows = enhancer.enhancePredictions({ModelRow(u"கல", 10), ModelRow(u"கழ", 100)}, u"க", options);
  auto kept = variantRows(rows, u"கள");
  ASSERT_EQ(kept.size(), 1u);
  // The better row is the one with the higher score, not the higher similarity: frequency 100 wins
  // although 0.765 is below 0.81.
  EXPECT_EQ(kept[0].frequency, 100u);
  EXPECT_EQ(kept[0].similarity, 0.9f * 0.85f);
  // A variant equal to a candidate stays a row of its own.
  EXPECT_EQ(variantRows(rows, u"கழ").size(), 1u);

  // Equal scores: the row made first stays.
  rows = enhancer.enhancePredictions({ModelRow(u"கல", 100), ModelRow(u"கழ", 100)}, u"க", options);
  // The prefix க compares only the first unit, which is the same in both, so the type weight is
  // 1.0 for each. With equal frequencies the scores tie, and the row from கல, the first candidate,
  // is kept.
  kept = variantRows(rows, u"கள");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].similarity, 0.9f * 0.9f);
}

TEST(EnhancePredictions, FlatInterfaceOptionsKeepOnlyCloseLastLetterVariants) {
  ScoringProbe enhancer;
  // கரு: ர inside the word gives 0.8 x 0.95 = 0.76 (dropped); the last unit
  // ு gives 0.9 x 0.97 = 0.873 (kept). ரகு: a consonant first letter is never
  // varied. கலை: inner ல 0.72 and last ை 0.72 are dropped.
  const auto rows =
      enhancer.enhancePredictions({ModelRow(u"கரு", 10), ModelRow(u"ரகு", 10), ModelRow(u"கலை", 10)}, u"க", {});
  std::vector<std::u16string> variants;
  for (const auto& row : rows) {
    if (row.isVariation) variants.push_back(row.word);
  }
  // The rule for first letters blocks position 0 only, so ரகு still gives ரகூ through its last
  // unit, by the same 0.873 as கரூ.
  EXPECT_EQ(variants, (std::vector<std::u16string>{u"கரூ", u"ரகூ"}));
}

TEST(EnhancePredictions, DialectalRewritesScoreWithTheirWeight) {
  ScoringProbe enhancer;
  EnhancementOptions options;
  options.useCharacterVariations = false;
  options.useDialectalPatterns = true;
  const auto rows = enhancer.enhancePredictions({ModelRow(u"அவர்கள்", 100)}, u"அவ", options);
  ASSERT_EQ(rows.size(), 2u);
  // The test does not rely on whether the rewrite or its candidate ranks first, so it picks the
  // row by its flag.
  const EnhancedPrediction& rewrite = rows[0].isVariation ? rows[0] : rows[1];
  EXPECT_EQ(rewrite.word, u"அவுங்க");
  EXPECT_TRUE(rewrite.isDialectal);
  EXPECT_EQ(rewrite.similarity, 0.9f);
  // calculateVariationScore takes no prefix or word as arguments; it reads them from these two
  // fields. They must be set before the direct calls below for the scores to be comparable.
  enhancer.currentPrefix = u"அவ";
  enhancer.currentWord = u"அவுங்க";
  EXPECT_EQ(rewrite.score, enhancer.calculateVariationScore(100, 0.9f, 0, 6, true, false));
  // The dialectal weight 0.6 is the last factor, so multiplying the plain score by it afterwards
  // gives the same float exactly. The 6 is the number of UTF-16 units in அவுங்க.
  EXPECT_EQ(rewrite.score, enhancer.calculateVariationScore(100, 0.9f, 0, 6, false, false) * 0.6f);
}

TEST(UserBoost, ReferenceValues) {
  struct Case {
    uint32_t frequency;
    int32_t userFrequency;
    int64_t lastUsed;
    uint32_t expected;
  };
  // The expected value is the frequency plus 1.5^(count - 2) x 200 x recency, with the boost
  // truncated. Recency is 1 / (1 + days / 10) over whole days: nine days give 675 / 1.9 = 355.26,
  // so 500 + 355 = 855. The extreme rows guard the arithmetic: kNow minus the smallest int64_t
  // does not fit in int64_t, nor does the smallest int32_t minus 2 fit in int32_t, yet both must
  // end with no boost.
  const Case cases[] = {
      {500, 5, kNow, 1175},                 // 1.5^3 x 200 = 675
      {500, 5, kNow - 10 * kDay, 837},      // recency 0.5: 337.5 truncated
      {500, 5, kNow - 10 * kDay + 1, 855},  // nine whole days: 675 / 1.9
      {500, 2, kNow, 700},
      {500, 0, kNow, 588},  // 1.5^-2 x 200 = 88.9
      // A last use in the future counts as today, even at -10 days.
      {500, 5, kNow + 10 * kDay, 1175},
      {500, 5, kNow + 3 * kDay, 1175},
      {500, 5, std::numeric_limits<int64_t>::max(), 1175},
      {500, 5, std::numeric_limits<int64_t>::min(), 500},
      {500, std::numeric_limits<int32_t>::min(), kNow, 500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TamilEnhancer::userScoringFrequency(c.frequency, c.userFrequency, c.lastUsed, kNow), c.expected)
        << c.userFrequency << " " << c.lastUsed;
  }
}

TEST(UserBoost, SaturatesBeyondThe32BitRange) {
  // 1.5^41 x 200 still fits; from a count of 44 the boost does not.
  const uint32_t fits = TamilEnhancer::userScoringFrequency(65535, 43, kNow, kNow);
  // 1.5^41 x 200 is about 3.32e9, still below 2^32. One more step, 1.5^42 x 200, is about 4.98e9
  // and must clamp.
  EXPECT_GT(fits, 3000000000u);
  EXPECT_LT(fits, kMax32);
  // The base frequency is 0, so the boost alone has to saturate. At count 221 the power 1.5^219,
  // about 3.7e38, is already past the largest float, and the last counts are past a double as
  // well. An infinite result must clamp instead of being converted, since converting an
  // out-of-range value to an integer is undefined.
  for (int32_t count : {44, 60, 221, 10000000, std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(TamilEnhancer::userScoringFrequency(0, count, kNow, kNow), kMax32) << count;
  }
  // More use never lowers the frequency, used today or long ago.
  for (int64_t lastUsed : {kNow, kNow - 400 * kDay}) {
    // The comparison restarts for each date, since the same count gives a smaller boost for a word
    // used 400 days ago.
    uint32_t previous = 0;
    for (int32_t count = -5; count <= 300; ++count) {
      const uint32_t f = TamilEnhancer::userScoringFrequency(500, count, lastUsed, kNow);
      // Equal neighbours are allowed: truncation hides small steps at low counts, and above the
      // limit the values all stay at the maximum.
      EXPECT_GE(f, previous) << count;
      previous = f;
    }
  }
}

TEST(UserBoost, UserRowsScoreWithTheBoostAndKeepTheirRankByUse) {
  ScoringProbe enhancer;
  EnhancementOptions options;
  // With both options off the rows keep their input places, so each user row can be compared by
  // index with the model row beside it.
  options.useCharacterVariations = false;
  options.useDialectalPatterns = false;
  // A user row of frequency 500 and count 5 scores as a model row of 1175.
  auto rows = enhancer.enhancePredictions({UserRow(u"கடல்", 500, 5, kNow), ModelRow(u"கடல்", 1175),
                                           UserRow(u"கடல்", 500, 5, kNow - 10 * kDay), ModelRow(u"கடல்", 837)},
                                          u"க", options);
  // Both rows of a pair hold the same word, so all weights match and equal scores mean equal
  // scoring frequencies, 1175 here and 837 in the second pair.
  EXPECT_EQ(rows[0].score, rows[1].score);
  EXPECT_EQ(rows[2].score, rows[3].score);
  EXPECT_TRUE(rows[0].isUserWord);
  EXPECT_EQ(rows[0].frequency, 500u);  // the row keeps its own frequency
  EXPECT_EQ(rows[0].userFrequency, 5);
  EXPECT_EQ(rows[0].lastUsed, kNow);

  // The most used words stay on top however large their count.
  // (Words of one length, so that only the frequency tells them apart.)
  rows = enhancer.enhancePredictions({UserRow(u"கடை", 500, 10, kNow), UserRow(u"கதை", 500, 43, kNow),
                                      UserRow(u"கனா", 500, 44, kNow), UserRow(u"கலை", 500, 5000, kNow)},
                                     u"க", options);
  // Count 10 gives about 500 + 5126, count 43 stays just below the limit, and 44 and 5000 both
  // clamp. The scores therefore rise twice and then tie.
  EXPECT_LT(rows[0].score, rows[1].score);
  EXPECT_LT(rows[1].score, rows[2].score);
  EXPECT_EQ(rows[2].score, rows[3].score);
  enhancer.currentPrefix = u"க";
  enhancer.currentWord = u"கலை";
  // The clamped frequency itself goes into the logarithm, which ties the row's score to the
  // saturation value rather than to a smaller cap.
  EXPECT_EQ(rows[3].score, enhancer.calculateVariationScore(kMax32, 1.0f, 0, 3, false, false));
}

TEST(VariationTypeWeight, KindsOfDifference) {
  ScoringProbe enhancer;
  struct Case {
    std::u16string prefix, word;
    size_t position;
    float expected;
  };
  // For each kind of difference the smallest weight counts, and it is multiplied by 0.98 when the
  // difference is not at the tested position. If both kinds occur, the two weights are multiplied
  // together and by 0.85. For கில against கீள at position 0 that is 0.9604 x 0.882 x 0.85, about
  // 0.72. The brackets in that row fix the rounding order.
  const Case cases[] = {
      {u"கல", u"கல", 0, 1.0f},
      {u"கல", u"கள", 0, 0.98f * 0.9f},  // consonant, off the tested position
      {u"கல", u"கள", 1, 1.0f * 0.9f},
      {u"கி", u"கீ", 1, 1.0f * 0.98f},  // vowel sign
      {u"கி", u"கீ", 0, 0.98f * 0.98f},
      {u"கில", u"கீள", 0, (0.98f * 0.98f) * (0.98f * 0.9f) * 0.85f},  // both kinds: the smallest weight
      {u"கல", u"கம", 0, 0.98f * 0.9f},                               // ல of the prefix is a confusable consonant
      {u"கம", u"கப", 0, 1.0f},                                       // neither letter has a row
      {u"கல", u"கள", 2, 1.0f},                                       // position past the word
      {u"கலை", u"கள", 0, 0.98f * 0.9f},                              // compared over the shorter length
      {u"", u"கள", 0, 1.0f},
  };
  for (const Case& c : cases) {
    enhancer.currentPrefix = c.prefix;
    enhancer.currentWord = c.word;
    // The message gives size and position because a std::u16string cannot be written to a char
    // stream.
    EXPECT_EQ(enhancer.calculateVariationTypeWeight(c.position), c.expected) << c.word.size() << " " << c.position;
  }
}

TEST(VariationScore, CompoundJoinsAndPositionRanges) {
  ScoringProbe enhancer;
  enhancer.currentWord = u"அத்தான்";  // அ த ் த ா ன ் : த்த at units 1 to 3
  enhancer.currentPrefix = u"அத்தான்";
  struct Case {
    size_t position, length;
    bool join;
  };
  // Both units after the first த count as the join: the sign ் at 2 and the second த at 3. The
  // last three rows pass lengths that do not match the word, or a position past its end, and must
  // all report no join.
  const Case cases[] = {{0, 7, false}, {1, 7, false}, {2, 7, true},  {3, 7, true},   {4, 7, false},
                        {5, 7, false}, {6, 7, false}, {2, 3, false}, {9, 20, false}, {3, 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(enhancer.isCompoundJoinPoint(c.position, c.length), c.join) << c.position << "/" << c.length;
  }
  // Ratio 3/7 lies in the middle: compound join 0.9 and middle position 0.7.
  float expected = std::log1p(50.0f);
  expected = expected * 0.9f;  // 7 units
  // The join weight 0.9 takes the place of the middle structure weight 0.95; the two are not
  // combined.
  expected = expected * 0.9f;
  expected = expected * 0.7f;
  EXPECT_EQ(enhancer.calculateVariationScore(50, 1.0f, 3, 7, false, false), expected);
  // Ratio 6/7 lies at the end: 0.85 and 0.8.
  expected = std::log1p(50.0f);
  expected = expected * 0.9f;
  expected = expected * 0.85f;
  expected = expected * 0.8f;
  EXPECT_EQ(enhancer.calculateVariationScore(50, 1.0f, 6, 7, false, false), expected);
}

TEST(Configure, TamilFactorsReplaceTheWeightsOtherConfigsOnlyTheBase) {
  ScoringProbe enhancer;
  enhancer.currentPrefix = u"கல";
  enhancer.currentWord = u"கல";
  // This is the exact-match score with the starting boost, log1p(100) x 1.5, kept to show that a
  // plain configuration leaves it alone.
  const float before = enhancer.calculateVariationScore(100, 1.0f, 0, 2, false, true);

  ScoringConfig plain;
  plain.baseWeights = {2, 2, 2, 2, 2, 2};
  enhancer.configure(plain);
  EXPECT_EQ(enhancer.baseConfig().baseWeights, plain.baseWeights);
  // The base weights went from their defaults to 2 without moving the score, so they take no part
  // in this formula.
  EXPECT_EQ(enhancer.calculateVariationScore(100, 1.0f, 0, 2, false, true), before);

  TamilScoringFactors tamil;
  tamil.exactMatchBoost = 3.0f;
  tamil.baseWeights = {3, 3, 3, 3, 3, 3};
  // The factors are passed through a reference to their base, so configure has to recognise the
  // real type at run time. Copying them into a ScoringConfig by value would cut off exactly the
  // Tamil weights.
  const ScoringConfig& asBase = tamil;
  enhancer.configure(asBase);
  EXPECT_EQ(enhancer.scoringFactors().exactMatchBoost, 3.0f);
  EXPECT_EQ(enhancer.scoringFactors().baseWeights, tamil.baseWeights);
  EXPECT_EQ(enhancer.calculateVariationScore(100, 1.0f, 0, 2, false, true), std::log1p(100.0f) * 3.0f);
}

TEST(ScoreTrace, LinesOfOneScore) {
  ScoringProbe enhancer;
  enhancer.currentPrefix = u"கல";
  enhancer.currentWord = u"கள";
  {
    // The inner scope ends this capture before the second one starts, so the two do not overlap.
    velmor::testing::CapturedLog quiet(true);
    enhancer.calculateVariationScore(100, 0.81f, 0, 2, false, false);
    EXPECT_EQ(quiet.Notes(), "");
  }
  enhancer.setDebugMode(true);
  velmor::testing::CapturedLog out(true);
  enhancer.calculateVariationScore(100, 0.9f * 0.9f, 0, 2, true, false);
  // The lines follow the order in which the factors are applied, and the block for the type weight
  // is nested where the score asks for it. The difference is at 1 while position 0 is tested,
  // hence 0.9 x 0.98 = 0.882. The similarity is printed but not multiplied in, and the dialectal
  // 0.6 comes last: 2.646866 x 0.6 = 1.588120.
  EXPECT_EQ(out.Notes(),
            "\n=== Calculating Variation Score ===\n"
            "Word: கள\n"
            "Frequency: 100\n"
            "Similarity: 0.810000\n"
            "Position: 0\n"
            "Word Length: 2\n"
            "Is Dialectal: 1\n"
            "Is Exact Match: 0\n"
            "Base score (log1p): 4.615120\n"
            "After length factor (0.850000): 3.922853\n"
            "After structure weight (0.850000): 3.334425\n"
            "After position weight (0.900000): 3.000982\n"
            "\n=== Calculating Variation Type Weight ===\n"
            "Input word: கல\n"
            "Candidate word: கள\n"
            "Found difference at position 1: Input: U+0BB2 vs Candidate: U+0BB3\n"
            "Found consonant variation at position 1\n"
            "Applied consonant variation weight: 0.900000 with penalty: 0.980000\n"
            "Final variation weight: 0.882000\n\n"
            "After type weight (0.882000): 2.646866\n"
            "After dialectal weight (0.600000): 1.588120\n"
            "Final score: 1.588120\n\n");
}

TEST(ScoreTrace, LengthPenaltyExactMatchAndBothVariationKinds) {
  ScoringProbe enhancer;
  enhancer.setDebugMode(true);
  enhancer.currentPrefix = u"க";
  enhancer.currentWord = u"கல";
  velmor::testing::CapturedLog out(true);
  // The exact-match path still applies the length penalty, here 1 / 2, and then only the boost:
  // 4.615120 x 0.5 x 1.5 = 3.461340. No structure, position or type lines appear.
  enhancer.calculateVariationScore(100, 1.0f, 0, 2, false, true);
  enhancer.currentPrefix = u"கில";
  enhancer.currentWord = u"கீள";
  enhancer.calculateVariationTypeWeight(0);
  const std::string text = out.Notes();
  const std::string expectedTail =
      "Base score (log1p): 4.615120\n"
      "Applied length penalty (0.500000) for word length 2 vs prefix length 1\n"
      "Exact match score: 3.461340\n"
      "\n=== Calculating Variation Type Weight ===\n"
      "Input word: கில\n"
      "Candidate word: கீள\n"
      "Found difference at position 1: Input: U+0BBF vs Candidate: U+0BC0\n"
      "Found vowel mark variation at position 1\n"
      "Found difference at position 2: Input: U+0BB2 vs Candidate: U+0BB3\n"
      "Found consonant variation at position 2\n"
      "Applied vowel variation weight: 0.980000 with penalty: 0.980000\n"
      "Applied consonant variation weight: 0.900000 with penalty: 0.980000\n"
      "Applied multiple variation penalty: 0.850000\n"
      "Final variation weight: 0.720012\n\n";
  // The next line compares only the end of the text, after the opening lines. This check must stop
  // the test first, because a shorter text would make the unsigned subtraction wrap and substr
  // throw.
  ASSERT_GE(text.size(), expectedTail.size());
  EXPECT_EQ(text.substr(text.size() - expectedTail.size()), expectedTail);
}

}  // namespace
}  // namespace velmor::enginetest
