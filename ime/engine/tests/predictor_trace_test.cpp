// The engine's trace lines show typed text, so they are written only while
// the handle's debug flag is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ime/engine/tests/model_fixtures.h"
#include "ime/engine/tests/predictor_api_fixture.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

// Everything the calls of a typing session write on standard output.
std::string TypingSessionOutput(PredictorHandle* handle) {
  velmor::testing::CapturedLog out(true);
  for (const std::u16string prefix : {u"ந", u"கல", u"களை", u"த", u"நன்"}) {
    for (const AnnotationDataType kind : {ANNOTATION_NONE, ANNOTATION_TRANSLITERATION}) {
      PredictorResult* results = nullptr;
      size_t count = 0;
      EXPECT_EQ(Predictor_GetWordPredictions(handle, prefix.c_str(), 0, kind, 10, &results, &count), 0);
      Predictor_FreeResults(results);
    }
  }
  PredictorResult* results = nullptr;
  size_t count = 0;
  EXPECT_EQ(Predictor_GetNgramPredictions(handle, u"வணக்கம்", u"", u"ந", 0, 0, 10, &results, &count), 0);
  Predictor_FreeResults(results);
  EXPECT_EQ(Predictor_AddWordEx(handle, u"கப்பல்", 0), 0);
  return out.Notes();
}

TEST_F(FlatInterfaceTest, WithTheDebugFlagOffNothingTypedIsWritten) {
  const std::string text = TypingSessionOutput(m_handle);
  // Not a byte of Tamil text, and none of the trace lines.
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      << text;
  for (const char* line : {"Getting enhanced word prediction", "Turning debug mode ON", "Checking", "Transliterating",
                           "predicting by consonant pattern", "Boosting", "[Enhancer Debug]"}) {
    EXPECT_EQ(text.find(line), std::string::npos) << line;
  }
}

TEST_F(FlatInterfaceTest, WithTheDebugFlagOnTheTraceLinesAreWritten) {
  PredictorHandle* traced = nullptr;
  {
    velmor::testing::CapturedLog out(true);
    traced = Predictor_Create(1, nullptr);
    ASSERT_EQ(Predictor_Initialize(traced, m_modelPath.c_str()), 0);
    ASSERT_EQ(Predictor_SetUserDictionary(traced, m_dbPath.c_str()), 0);
  }
  const std::string text = TypingSessionOutput(traced);
  for (const char* line : {
           "Getting enhanced word prediction for 'கல'\n",
           "Checking word: 'கலை'\nBlacklisted  :No\nValid word   :Yes\n",
           "predicting by consonant pattern: 'த்\n",
           "Transliterating 'நன்றி'\n",
           "Checking 'நன்றி' against 'ந'\n",
           "",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n--- in ---\n" << text;
  }
  EXPECT_EQ(text.find("Turning debug mode ON"), std::string::npos);
  Predictor_Destroy(traced);
}

// The model's கலை (frequency 100) under the prefix களை (3 units), before
// the fuzzy boost: no length penalty, a short word (0.85), the start's
// structure (0.85) and position (0.9) weights, and a confusable consonant
// away from the tested position (0.98 x 0.9).
float FuzzyKalaiScore() {
  float score = std::log1p(100.0f);
  score = score * 0.85f;
  score = score * 0.85f;
  score = score * 0.9f;
  score = score * (1.0f * (0.98f * 0.9f));
  return score;
}

TEST_F(FlatInterfaceTest, AFuzzyOnlyAnswerIsBoostedBy197) {
  // Nothing begins with களை; the model's கலை differs by an allowed confusion.
  EXPECT_EQ(FuzzyKalaiScore(), 2.6468663f);
  const float boosted = FuzzyKalaiScore() * 1.97f;
  const auto candidates = predict(u"களை");
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates[0].word, u"கலை");
  EXPECT_EQ(candidates[0].finalScore, boosted);

  // With a completion of the prefix itself there is no boost: கலை under கல
  // scores log1p(100) x 2/3 x 0.85 x 0.85 x 0.9.
  const auto exact = predict(u"கல");
  const auto kalai = std::find_if(exact.begin(), exact.end(), [](const Candidate& c) { return c.word == u"கலை"; });
  ASSERT_NE(kalai, exact.end());
  EXPECT_EQ(kalai->finalScore, 2.0006549f);

  // The trace names the boosted score.
  PredictorHandle* traced = nullptr;
  std::string text;
  {
    velmor::testing::CapturedLog out(true);
    traced = Predictor_Create(1, nullptr);
    ASSERT_EQ(Predictor_Initialize(traced, m_modelPath.c_str()), 0);
    ASSERT_EQ(Predictor_SetUserDictionary(traced, m_dbPath.c_str()), 0);
    PredictorResult* results = nullptr;
    size_t count = 0;
    ASSERT_EQ(Predictor_GetWordPredictions(traced, u"களை", 0, 0, 10, &results, &count), 0);
    Predictor_FreeResults(results);
    text = out.Notes();
  }
  Predictor_Destroy(traced);
  std::ostringstream score;
  score << boosted;
  EXPECT_EQ(score.str(), "5.21433");
  EXPECT_NE(text.find("Boosting score for word with allowed variations: கலை New score: 5.21433\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace velmor::enginetest
