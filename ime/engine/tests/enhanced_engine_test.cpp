// Parts of the engine below the flat interface: the in-memory blacklist, the
// frequency scaling, and the model-only path without an enhancer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ime/engine/BlacklistPatterns.h"
#include "ime/engine/EnhancedVectorPredictor.h"
#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/tests/model_fixtures.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::enginetest {
namespace {

using engine::predictor::BlacklistPatterns;
using engine::predictor::EnhancedVectorPredictor;

TEST(BlacklistPatterns, ExactWordsAndPrefixes) {
  BlacklistPatterns blacklist;
  EXPECT_TRUE(blacklist.empty());
  // Only a star at the end is a wildcard. In க*ம* the first star is an ordinary character, so the
  // entry hides க*மம் but not கம.
  for (const std::u16string entry : {u"கலை", u"தமிழ*", u"க*ம*"}) blacklist.addPattern(entry);
  const struct {
    std::u16string word;
    bool hidden;
  } cases[] = {
      {u"கலை", true}, {u"கலைகள்", false}, {u"தமிழ", true}, {u"தமிழ்", true}, {u"தமி", false},
      {u"க*ம", true}, {u"க*மம்", true},   {u"கம", false},  {u"", false},
  };
  // A prefix entry also hides the bare prefix: தமிழ* covers தமிழ itself, while தமி is too short to
  // match. கலை has no star, so கலைகள் stays visible.
  for (const auto& c : cases) EXPECT_EQ(blacklist.isBlacklisted(c.word), c.hidden) << c.word.size();

  // The empty entry is an exact word; "*" hides everything.
  blacklist.addPattern(u"");
  EXPECT_TRUE(blacklist.isBlacklisted(u""));
  blacklist.addPattern(u"*");
  EXPECT_TRUE(blacklist.isBlacklisted(u"பால்"));
  blacklist.clear();
  EXPECT_TRUE(blacklist.empty());
  EXPECT_FALSE(blacklist.isBlacklisted(u"கலை"));
}

TEST(SaturatedFrequency, ClampsIntoSixteenBits) {
  using engine::predictor::saturatedFrequency;
  EXPECT_EQ(saturatedFrequency(0), 0);
  EXPECT_EQ(saturatedFrequency(-5), 0);
  EXPECT_EQ(saturatedFrequency(500), 500);
  EXPECT_EQ(saturatedFrequency(65535), 65535);
  EXPECT_EQ(saturatedFrequency(65536), 65535);
  // The product is 100000000000, too large for 32 bits, so the first factor is made 64 bits wide
  // before the multiplication.
  EXPECT_EQ(saturatedFrequency(int64_t{10000000} * 10000), 65535);
}

class EngineWithStore : public ::testing::Test {
 protected:
  // The store must be set before a word is added, because addWord throws without one. The
  // temporary directory keeps the stored words of one test away from the others.
  void SetUp() override {
    velmor::testing::CapturedLog err(true);
    ASSERT_TRUE(engine.initialize(WriteModelFile(ExampleInput())));
    dbPath = (velmor::testing::MakeTempDir() / "kivrauser.data").string();
    ASSERT_EQ(engine.setUserDictionaryFile(dbPath), 1);
    // கலவை begins with கல but is not in the example model, so its presence in an answer shows that
    // the user dictionary was consulted.
    ASSERT_GT(engine.addWord(L"கலவை", 1), 0);
  }
  EnhancedVectorPredictor engine{false};
  std::string dbPath;
};

TEST_F(EngineWithStore, WithoutAnEnhancerTheModelAloneAnswersScoredByFrequency) {
  const auto answer = engine.getEnhancedWordPredictions(u"கல", 10, {});
  ASSERT_EQ(answer.size(), 3u);  // கலை, கல, கலம்: no user word
  for (const auto& candidate : answer) {
    EXPECT_FALSE(candidate.isUserWord);
    EXPECT_EQ(candidate.score, static_cast<float>(candidate.frequency));
    EXPECT_EQ(candidate.similarity, 1.0f);
  }
  EXPECT_EQ(answer[2].word, u"கலம்");
}

TEST_F(EngineWithStore, WithoutCharacterVariationsTheModelAloneAnswers) {
  // The engine takes ownership of the enhancer. The same engine is then asked twice, so the option
  // alone accounts for the different answers.
  engine.setLanguageEnhancer(std::make_unique<engine::predictor::TamilEnhancer>());
  engine::EnhancementOptions options;
  options.useCharacterVariations = false;
  EXPECT_EQ(engine.getEnhancedWordPredictions(u"கல", 10, options).size(), 3u);
  options.useCharacterVariations = true;
  const auto answer = engine.getEnhancedWordPredictions(u"கல", 10, options);
  EXPECT_TRUE(std::any_of(answer.begin(), answer.end(), [](const auto& c) { return c.word == u"கலவை"; }));
}

// Open file descriptors of this process on the file.
int DescriptorsOn(const std::string& path) {
  // Each entry in /proc/self/fd is a symbolic link to what the descriptor has open. The link text
  // is compared with the path as it stands, so the path must be absolute and free of links, and
  // files beside it with a longer name do not count.
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code ignored;
    // A link that cannot be read yields an empty path, which matches no file, so that entry is
    // skipped. If the directory itself cannot be listed the count is 0; the checks that expect 1
    // rule that out.
    if (std::filesystem::read_symlink(entry.path(), ignored) == std::filesystem::path(path)) ++count;
  }
  return count;
}

TEST_F(EngineWithStore, TheEngineClosesItsStore) {
  // A file only this engine has open (the database library keeps a file's
  // descriptor until the process's last connection to it closes).
  const std::string own = (velmor::testing::MakeTempDir() / "own.data").string();
  // Held by pointer so that reset can run the destructor in the middle of the test. No model is
  // loaded, as a store can be set without one.
  auto owned = std::make_unique<EnhancedVectorPredictor>(false);
  ASSERT_EQ(owned->setUserDictionaryFile(own), 1);
  EXPECT_TRUE(owned->hasUserDictionary());
  EXPECT_EQ(DescriptorsOn(own), 1);
  owned.reset();
  EXPECT_EQ(DescriptorsOn(own), 0);
  // The fixture's engine still has its own store open, so destroying one engine leaves the other's
  // connection alone.
  EXPECT_EQ(DescriptorsOn(dbPath), 1);

  // Setting another file closes the first; a file that does not open leaves none.
  const std::string other = (velmor::testing::MakeTempDir() / "other.data").string();
  ASSERT_EQ(engine.setUserDictionaryFile(other), 1);
  EXPECT_EQ(DescriptorsOn(dbPath), 0);
  velmor::testing::CapturedLog err(true);
  // The call fails, yet the store set before it is closed as well, so the engine ends with no
  // store instead of falling back to the old one.
  EXPECT_EQ(engine.setUserDictionaryFile(""), 0);
  EXPECT_FALSE(engine.hasUserDictionary());
  EXPECT_EQ(DescriptorsOn(other), 0);
  EXPECT_THROW(engine.addWord(L"கலவை", 0), std::runtime_error);
}

}  // namespace
}  // namespace velmor::enginetest
