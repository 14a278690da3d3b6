// What the space bar may put in place of a typed word, answered by the engine
// from the model, the user dictionary and the shortcuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/engine/tests/predictor_api_fixture.h"
#include "shared/text/StringConvert.h"

namespace velmor::enginetest {
namespace {

TEST_F(FlatInterfaceTest, TheBestWordReplacesOnlyACompletionACorrectionOrAWholeShortcut) {
  addUserWord(u"கைடலொ", 900);          // a distant user word
  addUserWord(u"கலகம்", 5);             // a word only the user has
  addUserWord(u"பட்டம்", 7, 1, u"பம்ப");  // a user shortcut
  // A shortcut whose word's annotation holds the listing's separators.
  addUserWord(u"சிற்பம்", 7, 1, u"சிற்பக");
  ASSERT_GT(integer("INSERT INTO annotations (word_id, annotation) SELECT id, 'art#sculpture|statue' FROM words "
                    "WHERE word = 'சிற்பம்' RETURNING id"),
            0);
  const struct {
    std::u16string typed;
    std::u16string candidate;
    PredictorReplacement kind;
  } cases[] = {
      {u"கால்", u"கால்", PREDICTOR_REPLACES_SAME},
      {u"கால்", u"காலை", PREDICTOR_REPLACES_NOTHING},  // the model knows கால்
      {u"கால்", u"கைடலொ", PREDICTOR_REPLACES_NOTHING},
      {u"கலகம்", u"கலகம்ம", PREDICTOR_REPLACES_NOTHING},  // the user knows கலகம்
      {u"தமி", u"தமிழன்", PREDICTOR_REPLACES_COMPLETION},
      {u"தமி", u"காலை வணக்கம்", PREDICTOR_REPLACES_NOTHING},
      {u"க", u"காலை வணக்கம்", PREDICTOR_REPLACES_NOTHING},
      {u"வனக்கம்", u"வணக்கம்", PREDICTOR_REPLACES_CORRECTION},
      {u"வனக்", u"வணக்கம்", PREDICTOR_REPLACES_CORRECTION},
      {u"வனக்கம்", u"வருக", PREDICTOR_REPLACES_NOTHING},
      {u"வண", u"வணக்கம்", PREDICTOR_REPLACES_SHORTCUT},   // the model's shortcut, whole
      {u"பம்ப", u"பட்டம்", PREDICTOR_REPLACES_SHORTCUT},   // the user's, whole
      {u"பம்", u"பட்டம்", PREDICTOR_REPLACES_NOTHING},     // a part of it
      {u"சிற்ப", u"சிற்பம்", PREDICTOR_REPLACES_NOTHING},  // a part of a shortcut, whatever its annotation
      {u"க", u"", PREDICTOR_REPLACES_NOTHING},
  };
  for (const auto& c : cases) {
    const char16_t* candidate = c.candidate.c_str();
    PredictorReplacement kind = -1;
    ASSERT_EQ(Predictor_ClassifyReplacements(m_handle, c.typed.c_str(), &candidate, 1, &kind), PREDICTOR_SUCCESS);
    EXPECT_EQ(kind, c.kind) << text::utf16ToUtf8(c.typed) << " → " << text::utf16ToUtf8(c.candidate);
  }
  PredictorReplacement kind = -1;
  EXPECT_EQ(Predictor_ClassifyReplacements(m_handle, u"க", nullptr, 0, nullptr), PREDICTOR_SUCCESS);
  EXPECT_EQ(Predictor_ClassifyReplacements(m_handle, nullptr, nullptr, 0, &kind), PREDICTOR_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Predictor_ClassifyReplacements(m_handle, u"க", nullptr, 1, &kind), PREDICTOR_ERROR_INVALID_ARGUMENT);
}

}  // namespace
}  // namespace velmor::enginetest
