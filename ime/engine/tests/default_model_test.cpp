// The suite's default model, as the build makes it.
#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ime/engine/VectorBasedPredictor.h"
#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"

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
    velmor::testing::CapturedLog err(true);
    ASSERT_TRUE(model.initialize(DefaultModelPath())) << err.Problems();
  }
  engine::VectorBasedPredictor model{false};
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

// User-perceived characters (grapheme clusters), as the input method counts
// the words it learns.
int32_t Graphemes(const std::u16string& word) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  EXPECT_TRUE(U_SUCCESS(status));
  const icu::UnicodeString text(word.data(), static_cast<int32_t>(word.size()));
  breaks->setText(text);
  int32_t count = 0;
  while (breaks->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

TEST_F(DefaultModel, EveryWordCanBeLearned) {
  // Every word the model offers is one the user dictionary stores when it is
  // learned, and one the input method learns (more than one character).
  std::vector<std::u16string> words;
  for (const auto& [wordId, node] : model.getWordIdIndex()) words.push_back(model.getCompleteNodeString(node));
  ASSERT_GT(words.size(), 13000u);

  userdict::QuorinUserDictionary store;
  ASSERT_TRUE(store.initialize((velmor::testing::MakeTempDir("store") / "kivrauser.data").string()));
  ASSERT_TRUE(store.executeStatement(u"BEGIN IMMEDIATE;"));
  int refused = 0;
  for (const std::u16string& word : words) {
    const bool learned =
        store.addWord(text::u16stringToWstring(word), std::nullopt, userdict::kKeepLearned, 0, std::nullopt, 0) > 0;
    const bool long_enough = Graphemes(word) > 1;
    if (!learned || !long_enough) {
      ++refused;
      ADD_FAILURE() << text::utf16ToUtf8(word) << (learned ? " has one character" : " is refused by the store");
      if (refused > 20) break;
    }
  }
  ASSERT_TRUE(store.executeStatement(u"COMMIT;"));
  if (refused == 0) {
    EXPECT_EQ(store.getWordCount(userdict::kKeepProtected), static_cast<int>(words.size()));
  }
}

TEST_F(DefaultModel, NoWordBeginsWithADeadConsonantOrASignUnlessTheWordListHasIt) {
  // Case endings and pieces of words the catalogs write apart ("க்கு",
  // "ண்மை") are no words; loanwords that the word list has ("ஸ்தானம்") are.
  std::ifstream list(VELMOR_DEFAULT_WORD_LIST_PATH);
  ASSERT_TRUE(list) << VELMOR_DEFAULT_WORD_LIST_PATH;
  std::set<std::u16string> listed;
  for (std::string line; std::getline(list, line);) listed.insert(text::utf8ToUtf16(line));
  ASSERT_GT(listed.size(), 13000u);

  int checked = 0, fragments = 0;
  for (const auto& [wordId, node] : model.getWordIdIndex()) {
    const std::u16string word = model.getCompleteNodeString(node);
    ++checked;
    const bool sign = !word.empty() && word[0] >= 0x0BBE && word[0] <= 0x0BD7;
    const bool dead = word.size() >= 2 && word[1] == 0x0BCD;
    if ((sign || dead) && !listed.contains(word)) {
      ADD_FAILURE() << text::utf16ToUtf8(word);
      if (++fragments > 20) break;
    }
  }
  EXPECT_GT(checked, 13000);
  for (const std::u16string fragment : {u"ண்மை", u"க்கு", u"க்கான", u"ம்பூசே"})
    EXPECT_EQ(model.getWordId(fragment), 0u) << text::utf16ToUtf8(fragment);
  EXPECT_NE(model.getWordId(u"ஸ்தானம்"), 0u);
}

}  // namespace
}  // namespace velmor::enginetest
