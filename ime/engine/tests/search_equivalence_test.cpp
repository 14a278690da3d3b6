// The searches answer exactly what a scan of every word would: the most
// frequent matching words (equal frequencies in any order).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ime/engine/TamilCharacterSets.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "ime/engine/tests/model_fixtures.h"
#include "tools/modelwriter/SyntheticModel.h"

namespace velmor::enginetest {
namespace {

using engine::PredictionResult;

// Just the frequencies are compared, since words of equal frequency may come in any order.
std::vector<uint16_t> Frequencies(const std::vector<PredictionResult>& rows) {
  std::vector<uint16_t> out;
  for (const auto& row : rows) out.push_back(row.frequency);
  return out;
}

// The `max` highest frequencies among the words that pass `keep`.
template <typename Keep>
std::vector<uint16_t> Scan(const modelwriter::ModelInput& input, size_t max, Keep keep) {
  std::vector<uint16_t> out;
  for (const auto& word : input.words) {
    // Results hold frequencies in 16 bits, so the scan caps them the same way: 70000 would count
    // as 65535.
    if (keep(word.text)) out.push_back(static_cast<uint16_t>(std::min<uint32_t>(word.frequency, 0xFFFF)));
  }
  // Sorting through reverse iterators puts the highest first. The size check after it matters,
  // because resize would otherwise fill a short list up with zeros.
  std::sort(out.rbegin(), out.rend());
  if (out.size() > max) out.resize(max);
  return out;
}

// The model is built once and shared by the tests, which only read it. The input is kept beside
// it, as the scans go over its words.
class SearchEquivalence : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    input = new modelwriter::ModelInput(modelwriter::SyntheticModel({20000, 10, 10}, 3));
    model = new engine::VectorBasedPredictor(false);
    ASSERT_TRUE(model->initialize(WriteModelFile(*input)));
  }
  static void TearDownTestSuite() {
    delete model;
    delete input;
  }
  static modelwriter::ModelInput* input;
  static engine::VectorBasedPredictor* model;
};
modelwriter::ModelInput* SearchEquivalence::input = nullptr;
engine::VectorBasedPredictor* SearchEquivalence::model = nullptr;

TEST_F(SearchEquivalence, CompletionsMatchAScan) {
  // A fixed seed gives the same cases on each run, so the number printed with a failure finds the
  // case again.
  std::mt19937 random(11);
  for (int i = 0; i < 300; ++i) {
    const std::u16string& word = input->words[random() % input->words.size()].text;
    // The length is 1 to 5 units and never more than the word has. An empty word would make this a
    // division by zero.
    const std::u16string prefix = word.substr(0, 1 + random() % std::min<size_t>(word.size(), 5));
    const size_t max = 1 + random() % 25;
    const auto rows = model->getWordPredictions(prefix, max);
    EXPECT_EQ(Frequencies(rows), Scan(*input, max, [&](const std::u16string& w) { return w.rfind(prefix, 0) == 0; }))
        << i;
    // Equal frequencies alone would not show a wrong word, so the prefix is checked on each row
    // too.
    for (const auto& row : rows) EXPECT_EQ(row.word.rfind(prefix, 0), 0u);
  }
  // The empty prefix matches every word.
  EXPECT_EQ(Frequencies(model->getWordPredictions(u"", 50)), Scan(*input, 50, [](const auto&) { return true; }));
}

TEST_F(SearchEquivalence, PatternSearchMatchesAScan) {
  std::mt19937 random(5);
  for (int i = 0; i < 100; ++i) {
    // The first one to three consonants of a word of the model, each with a pulli.
    const std::u16string& word = input->words[random() % input->words.size()].text;
    std::u16string pattern;
    const size_t wanted = 1 + random() % 3;
    for (char16_t unit : word) {
      // Each consonant adds two units, so the size check stops after the wanted number: with two
      // wanted, தமிழ் gives த்ம்.
      if (engine::isTamilConsonant(unit) && pattern.size() < 2 * wanted) pattern += {unit, u'\u0BCD'};
    }
    const size_t pairs = pattern.size() / 2;
    // The search leaves out words with more than three consonants beyond the pattern: for one
    // pair, a word of four can match and one of five cannot. The matching itself is the model's
    // own, so this tests the search and not the matcher.
    const auto keep = [&](const std::u16string& w) {
      const auto consonants = std::count_if(w.begin(), w.end(), engine::isTamilConsonant);
      return model->matchesConsonantPattern(w, pattern) && static_cast<size_t>(consonants) <= pairs + 3;
    };
    const auto rows = model->getWordPredictionsByConsonantPattern(pattern, 15);
    // An empty answer would equal an empty scan, so this keeps the comparison from passing on
    // nothing.
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(Frequencies(rows), Scan(*input, 15, keep)) << i;
  }
}

}  // namespace
}  // namespace velmor::enginetest
