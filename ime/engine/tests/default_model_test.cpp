// The suite's default model, as the build makes it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ime/engine/VectorBasedPredictor.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

// The build's model (VELMOR_DEFAULT_MODEL overrides it).
std::string DefaultModelPath() {
  const char* path = std::getenv("VELMOR_DEFAULT_MODEL");
  return path && *path ? path : VELMOR_DEFAULT_MODEL_PATH;
}

class DefaultModel : public ::testing::Test {
 protected:
  void SetUp() override {
    velmor::testing::CaptureFd err(2);
    ASSERT_TRUE(model.initialize(DefaultModelPath())) << err.Finish();
  }
  velmorime::VectorBasedPredictor model{false};
};

TEST_F(DefaultModel, LoadsWithWordsAndContexts) {
  EXPECT_GT(model.getWordIdIndex().size(), 13000u);  // at least the aspell-ta word list
  EXPECT_GT(model.getBigrams().size(), 1000u);
  EXPECT_GT(model.getTrigrams().size(), 1000u);
}

TEST_F(DefaultModel, CompletesTamilPrefixes) {
  for (const std::u16string prefix : {u"க", u"தமி"}) {
    const auto rows = model.getWordPredictions(prefix, 10);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].word.rfind(prefix, 0), 0u);
      EXPECT_NE(rows[i].wordId.value(), 0u);
      if (i > 0) {
        EXPECT_GE(rows[i - 1].frequency, rows[i].frequency);
      }
    }
  }
  EXPECT_EQ(model.getWordPredictions(u"க", 10).size(), 10u);
  EXPECT_NE(model.getWordId(u"தமிழ்"), 0u);
}

TEST_F(DefaultModel, PredictsNextWordsFromCountedText) {
  // The most frequent pair's first word has next words.
  const auto& bigrams = model.getBigrams();
  ASSERT_FALSE(bigrams.empty());
  const auto node = model.getWordIdIndex().at(bigrams.front().word1Id);
  const std::u16string first = model.getCompleteNodeString(node);
  EXPECT_FALSE(model.getNgramPredictions(first, u"", 5).empty());
}

}  // namespace
}  // namespace velmor::enginetest
