// Consonant-pattern re-scoring of the Tamil enhancer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/tests/printed_score.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using engine::EnhancedPrediction;
using engine::PredictionResult;
using engine::predictor::TamilEnhancer;

PredictionResult Row(const std::u16string& word, uint16_t frequency, bool user = false) {
  PredictionResult row;
  row.word = word;
  row.frequency = frequency;
  row.wordId = user ? 0 : 42;
  row.isUserWord = user;
  row.userFrequency = 9;  // not carried over
  row.lastUsed = 1234;
  return row;
}

const std::u16string kPattern = u"க்ட்";  // consonant pattern of கட (expected 2)

TEST(PatternRescoring, ReferenceCandidates) {
  TamilEnhancer enhancer;
  velmor::testing::CapturedLog out(true);
  const auto rows = enhancer.enhancePatternPredictions({Row(u"கட்டம்", 100), Row(u"கடை", 100, true)}, kPattern, u"கட");
  EXPECT_EQ(out.Notes(), "Comparing vowel signs ...\nComparing vowel signs ...\n");
  ASSERT_EQ(rows.size(), 2u);

  // கடை: two consonants (factor 1.5), one sign match: similarity 2.25, and
  // the exact-count score log1p(100) x 2/3 x 1.5.
  EXPECT_EQ(rows[0].word, u"கடை");
  EXPECT_EQ(rows[0].similarity, 2.25f);
  EXPECT_EQ(Printed(rows[0].score), "4.6151204");
  EXPECT_TRUE(rows[0].isUserWord);
  EXPECT_EQ(rows[0].frequency, 100u);
  EXPECT_EQ(rows[0].wordId, 0u);

  // கட்டம்: four consonants (factor 0.8), vowel score 0.5: similarity 1.2;
  // score log1p(100) x 2/6 x 0.9 x 0.85 x 0.9.
  EXPECT_EQ(rows[1].word, u"கட்டம்");
  EXPECT_EQ(rows[1].similarity, 0.8f * 1.5f);
  EXPECT_EQ(Printed(rows[1].score), "1.0591701");
  EXPECT_EQ(rows[1].wordId, 42u);

  for (const EnhancedPrediction& row : rows) {
    EXPECT_FALSE(row.isVariation);
    EXPECT_FALSE(row.isDialectal);
    EXPECT_FALSE(row.isEmoji);
    EXPECT_EQ(row.userFrequency, 0);
    EXPECT_EQ(row.lastUsed, 0);
  }
}

TEST(PatternRescoring, TypedWordEqualToTheCandidate) {
  TamilEnhancer enhancer;
  const auto rows = enhancer.enhancePatternPredictions({Row(u"கடை", 100)}, kPattern, u"கடை");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].similarity, 3.75f);  // two matches and equal last signs
  EXPECT_EQ(Printed(rows[0].score), "6.9226809");
}

TEST(PatternRescoring, ConsonantCountFactors) {
  TamilEnhancer enhancer;
  struct Case {
    std::u16string word;
    float similarity;
  };
  // Typed கட; the similarity is the count factor x (vowel score + 1).
  const Case cases[] = {
      // 2 consonants: க matches, ட/ண differ, last signs equal: 1.0.
      {u"கண", 1.5f * 2.0f},
      // 3: க and ட match, last signs equal: 1.5.
      {u"கடல", (1.0f + 1.0f * -0.1f) * 2.5f},
      // 6: க ட ல லை க ள.
      {u"கடலலைகள", (1.0f + 4.0f * -0.1f) * 2.5f},
      // 1: one fewer consonant costs a tenth too; க matches, last signs equal.
      {u"க", (1.0f + 1.0f * -0.1f) * 2.0f},
      // 2, signs differ at the end: கா (ா) against ட (none).
      {u"காடு", 1.5f * 1.0f},
  };
  for (const Case& c : cases) {
    const auto rows = enhancer.enhancePatternPredictions({Row(c.word, 10)}, kPattern, u"கட");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].similarity, c.similarity) << c.word.size();
  }
  // An empty pattern: only a word without consonants counts as exact.
  const auto rows = enhancer.enhancePatternPredictions({Row(u"அ", 10), Row(u"கட", 10)}, u"", u"");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].word, u"அ");
}

TEST(PatternRescoring, EmptyListWritesNothing) {
  TamilEnhancer enhancer;
  enhancer.setDebugMode(true);
  velmor::testing::CapturedLog out(true);
  EXPECT_TRUE(enhancer.enhancePatternPredictions({}, kPattern, u"கட").empty());
  EXPECT_EQ(out.Notes(), "\nenhancePatternPredictions results:\n");
}

TEST(PatternRescoring, TraceWhileDebugging) {
  TamilEnhancer enhancer;
  enhancer.setDebugMode(true);
  velmor::testing::CapturedLog out(true);
  enhancer.enhancePatternPredictions({Row(u"கடை", 100)}, kPattern, u"கட");
  const std::string text = out.Notes();
  const std::string expected =
      "Comparing vowel signs ...\n"
      "\n=== Calculating Variation Score ===\n"
      "Word: கடை\n"
      "Frequency: 100\n"
      "Similarity: 2.250000\n"
      "Position: 0\n"
      "Word Length: 3\n"
      "Is Dialectal: 0\n"
      "Is Exact Match: 1\n"
      "Base score (log1p): 4.615120\n"
      "Applied length penalty (0.666667) for word length 3 vs prefix length 2\n"
      "Exact match score: 4.615120\n"
      "\nProcessing prediction: கடை\n"
      "Word consonant: க, vowel: , position: 0\n"
      "Word consonant: ட, vowel: ை, position: 1\n"
      "Vowel matches found: 1\n"
      "Vowel match score: 0.500000\n"
      "Final pattern score: 2.250000\n"
      "\nenhancePatternPredictions results:\n"
      "கடை (4.615120)\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace velmor::enginetest
