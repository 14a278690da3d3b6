// Completions, next words, word ids, node texts and shortcuts on a small
// written model.
#include <gtest/gtest.h>

#include "ime/engine/ModelFormat.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "ime/engine/tests/model_fixtures.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using engine::PredictionResult;
using engine::VectorBasedPredictor;
namespace fmt = engine::model_format;

using Rows = std::vector<std::pair<std::u16string, uint16_t>>;

Rows WordsAndFrequencies(const std::vector<PredictionResult>& rows) {
  Rows out;
  for (const auto& row : rows) out.emplace_back(row.word, row.frequency);
  return out;
}

uint32_t Id(const std::u16string& word) { return ExampleIndex(word) + 1; }

class ModelLookups : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(model.initialize(WriteModelFile(ExampleInput()))); }
  VectorBasedPredictor model{false};
};

TEST_F(ModelLookups, CompletionsComeMostFrequentFirst) {
  const auto rows = model.getWordPredictions(u"க", 10);
  // கல and கலை share frequency 100: their order is free.
  Rows got = WordsAndFrequencies(rows);
  ASSERT_EQ(got.size(), 8u);
  if (got[1].first == u"கலை") std::swap(got[1], got[2]);
  EXPECT_EQ(got, (Rows{{u"காலை", 300},
                       {u"கல", 100},
                       {u"கலை", 100},
                       {u"கண்", 90},
                       {u"கலம்", 80},
                       {u"கள்", 60},
                       {u"கால்", 50},
                       {u"கடலலைகள்", 20}}));
  for (const auto& row : rows) {
    EXPECT_EQ(row.wordId.value(), Id(row.word));
    EXPECT_EQ(row.contextLength, 0);
    EXPECT_FALSE(row.isUserWord);
  }
}

TEST_F(ModelLookups, CompletionEdgeCases) {
  struct Case {
    std::u16string prefix;
    size_t max;
    Rows expected;
  };
  const std::vector<Case> cases = {
      {u"", 3, {{u"தமிழ்", 500}, {u"வணக்கம்", 400}, {u"நன்றி", 350}}},  // the most frequent of the model
      {u"க", 0, {}},
      {u"கலை", 5, {{u"கலை", 100}}},  // a whole word is its own completion
      {u"கலம", 5, {{u"கலம்", 80}}},   // a prefix that ends inside an edge label
      {u"தமிழ", 5, {{u"தமிழ்", 500}, {u"தமிழன்", 200}}},
      {u"கௌ", 5, {}},     // leaves the trie
      {u"கலைகள்", 5, {}},  // longer than any word below it
      {u"x", 5, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordsAndFrequencies(model.getWordPredictions(c.prefix, c.max)), c.expected);
  }
}

TEST_F(ModelLookups, CompletionTraceOnlyInDebugMode) {
  VectorBasedPredictor traced(true);
  {
    velmor::testing::CapturedLog quiet(true);
    ASSERT_TRUE(traced.initialize(WriteModelFile(ExampleInput())));
  }
  velmor::testing::CapturedLog out(true);
  traced.getWordPredictions(u"த", 2);
  const std::string text = out.Notes();
  EXPECT_NE(text.find("Getting predictions for prefix: த\n"), std::string::npos);
  EXPECT_NE(text.find("Prefix: த, Found words: 2\n"), std::string::npos);
  EXPECT_NE(text.find("Found matching child: தம\n"), std::string::npos);

  velmor::testing::CapturedLog silent(true);
  model.getWordPredictions(u"த", 2);
  EXPECT_EQ(silent.Notes(), "");
}

TEST_F(ModelLookups, NextWordsFromPairsAndTriples) {
  auto rows = model.getNgramPredictions(u"வணக்கம்", u"", 10);
  EXPECT_EQ(WordsAndFrequencies(rows), (Rows{{u"நன்றி", 40}, {u"தமிழ்", 10}}));
  EXPECT_EQ(rows[0].contextLength, 1);
  EXPECT_EQ(rows[0].contextId1.value(), Id(u"வணக்கம்"));
  EXPECT_EQ(rows[0].contextId2.value(), 0u);
  EXPECT_EQ(rows[0].wordId.value(), Id(u"நன்றி"));

  rows = model.getNgramPredictions(u"காலை", u"வணக்கம்", 10);
  EXPECT_EQ(WordsAndFrequencies(rows), (Rows{{u"நன்றி", 7}, {u"தமிழ்", 3}}));
  EXPECT_EQ(rows[0].contextLength, 2);
  EXPECT_EQ(rows[0].contextId1.value(), Id(u"காலை"));
  EXPECT_EQ(rows[0].contextId2.value(), Id(u"வணக்கம்"));

  EXPECT_EQ(model.getNgramPredictions(u"வணக்கம்", u"", 1).size(), 1u);
  EXPECT_TRUE(model.getNgramPredictions(u"காலை", u"தமிழ்", 10).empty());    // no such triple
  EXPECT_TRUE(model.getNgramPredictions(u"காலை", u"அறியாத", 10).empty());  // unknown second word: no pair fall-back
  EXPECT_TRUE(model.getNgramPredictions(u"வணக்கம்", u"நன்றி", 10).empty());   // first word without triples
  EXPECT_TRUE(model.getNgramPredictions(u"கல", u"", 10).empty());          // first word without pairs
  EXPECT_TRUE(model.getNgramPredictions(u"அறியாத", u"", 10).empty());
}

TEST(ModelLookupsRaw, FlagsDecideAndRowsWithoutWordsAreSkipped) {
  // அ has pair rows but no pair flag; ஆ has the flag and a row to an id with no word;
  // இ has a shortcut row but no shortcut flag.
  RawModel raw;
  const uint8_t word = fmt::kFlagWordEnd;
  raw.nodes[0].children = {1, 2, 3};
  raw.nodes.push_back({u"அ", 5, word, 1, {}, 0});
  raw.nodes.push_back({u"ஆ", 6, static_cast<uint8_t>(word | fmt::kFlagHasBigrams), 2, {}, 0});
  raw.nodes.push_back({u"இ", 7, word, 3, {}, 0});
  raw.bigrams = {{1, 2, 10}, {2, 99, 20}, {2, 1, 5}};
  raw.shortcuts = {{3, 1, 1}};
  VectorBasedPredictor model(false);
  ASSERT_TRUE(model.initialize(WriteBytesFile(raw.bytes())));
  EXPECT_TRUE(model.getNgramPredictions(u"அ", u"", 10).empty());
  EXPECT_EQ(WordsAndFrequencies(model.getNgramPredictions(u"ஆ", u"", 10)), (Rows{{u"அ", 5}}));
  EXPECT_EQ(model.getShortcutExpansion(u"இ"), std::nullopt);
}

TEST_F(ModelLookups, WordIdsAndNodeTexts) {
  EXPECT_EQ(model.getWordId(u"தமிழ்"), Id(u"தமிழ்"));
  EXPECT_EQ(model.getWordId(u"தமி"), 0u);  // not a word end
  EXPECT_EQ(model.getWordId(u"தம"), 0u);   // an inner node's text
  EXPECT_EQ(model.getWordId(u"மொழி"), 0u);
  EXPECT_EQ(model.getWordId(u""), 0u);  // the root is no word
  const auto node = model.findWordNodeIndex(u"தமிழன்");
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(model.getCompleteNodeString(*node), u"தமிழன்");

  VectorBasedPredictor traced(true);
  {
    velmor::testing::CapturedLog quiet(true);
    ASSERT_TRUE(traced.initialize(WriteModelFile(ExampleInput())));
  }
  velmor::testing::CapturedLog out(true);
  EXPECT_EQ(traced.getCompleteNodeString(100000), u"");
  EXPECT_EQ(out.Notes(), "Invalid node index in getCompleteNodeString: 100000\n");
}

TEST_F(ModelLookups, ShortcutExpansion) {
  EXPECT_EQ(model.getShortcutExpansion(u"நக"), u"நன்றி");
  EXPECT_EQ(model.getShortcutExpansion(u"வண"), u"வணக்கம்");
  EXPECT_EQ(model.getShortcutExpansion(u"நன்றி"), std::nullopt);
  EXPECT_EQ(model.getShortcutExpansion(u"அறியாத"), std::nullopt);
}

}  // namespace
}  // namespace velmor::enginetest
