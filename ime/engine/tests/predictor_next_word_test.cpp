// Next-word predictions, learning and removal through the flat interface.
#include <gtest/gtest.h>

#include "ime/engine/tests/predictor_api_fixture.h"
#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using Words = std::vector<std::u16string>;

TEST_F(FlatInterfaceTest, UserPairsComeBeforeModelPairs) {
  // What the model alone offers, as a base for the order checked below.
  EXPECT_EQ(WordsOf(next(u"வணக்கம்", u"")), (Words{u"நன்றி", u"தமிழ்"}));
  ASSERT_EQ(Predictor_AddBigram(m_handle, u"வணக்கம்", u"தம்பி"), PREDICTOR_SUCCESS);
  ASSERT_EQ(Predictor_AddBigram(m_handle, u"வணக்கம்", u"தமிழ்"), PREDICTOR_SUCCESS);
  ASSERT_EQ(Predictor_AddBigram(m_handle, u"வணக்கம்", u"தமிழ்"), PREDICTOR_SUCCESS);
  const auto candidates = next(u"வணக்கம்", u"");
  // The user's தமிழ் (used twice) first; the model's தமிழ் is then a repeat.
  ASSERT_EQ(WordsOf(candidates), (Words{u"தமிழ்", u"தம்பி", u"நன்றி"}));
  EXPECT_TRUE(candidates[0].userWord);
  EXPECT_TRUE(candidates[1].userWord);
  EXPECT_FALSE(candidates[2].userWord);
  // For a user pair the frequency is the number of times it was added, here 2, while the model's
  // word brings the model's own value, 40. The two are not on one scale: the user rows come first
  // although their numbers are smaller.
  EXPECT_EQ(candidates[0].frequency, 2);
  EXPECT_EQ(candidates[2].frequency, 40);
  EXPECT_NE(candidates[2].wordId, 0);
  // Next words come in list order and carry no score, so finalScore stays 0 for user and model
  // rows alike.
  for (const Candidate& c : candidates) EXPECT_EQ(c.finalScore, 0.0f);
  // The maximum cuts the merged list from its end, so the model's நன்றி is the one to go.
  EXPECT_EQ(WordsOf(next(u"வணக்கம்", u"", u"", 2)), (Words{u"தமிழ்", u"தம்பி"}));
}

TEST_F(FlatInterfaceTest, TwoContextWordsWithoutAModelTripleBackOffToThePairs) {
  // With two context words the earlier one comes first and the last one second; a single context
  // word goes first with an empty second. LearnCommittedWord takes them the other way round, last
  // word before earlier word.
  EXPECT_EQ(WordsOf(next(u"காலை", u"வணக்கம்")), (Words{u"நன்றி", u"தமிழ்"}));  // the model's triples
  EXPECT_EQ(WordsOf(next(u"தமிழ்", u"வணக்கம்")), (Words{u"நன்றி", u"தமிழ்"}));  // its pairs after வணக்கம்
  ASSERT_EQ(Predictor_AddTrigram(m_handle, u"தமிழ்", u"வணக்கம்", u"தம்பி"), PREDICTOR_SUCCESS);
  ASSERT_EQ(Predictor_AddBigram(m_handle, u"வணக்கம்", u"பால்"), PREDICTOR_SUCCESS);
  // The user rows are the triples of both words only.
  EXPECT_EQ(WordsOf(next(u"தமிழ்", u"வணக்கம்")), (Words{u"தம்பி", u"நன்றி", u"தமிழ்"}));
}

TEST_F(FlatInterfaceTest, APrefixFiltersNextWordsAndAShortVowelKeepsItsGroup) {
  for (const std::u16string word : {u"அம்மா", u"ஆடு", u"ஐந்து", u"ஔவை", u"இலை"}) {
    ASSERT_EQ(Predictor_AddBigram(m_handle, u"வீடு", word.c_str()), PREDICTOR_SUCCESS) << text::utf16ToUtf8(word);
  }
  // அ alone keeps words that begin with அ, ஆ, ஐ or ஔ, but the long ஆ keeps only its own, and அம்
  // has no such group. A prefix longer than the stored word, such as ஆடுகள் against ஆடு, keeps
  // nothing.
  const struct {
    std::u16string prefix;
    Words kept;
  } cases[] = {
      {u"அ", {u"அம்மா", u"ஆடு", u"ஐந்து", u"ஔவை"}},
      {u"இ", {u"இலை"}},
      {u"ஆ", {u"ஆடு"}},
      {u"அம்", {u"அம்மா"}},
      {u"ஆடுகள்", {}},
      {u"க", {}},
  };
  for (const auto& c : cases) {
    const auto words = WordsOf(next(u"வீடு", u"", c.prefix));
    // Multisets leave the order open but would still show a word offered twice.
    EXPECT_EQ(std::multiset<std::u16string>(words.begin(), words.end()),
              std::multiset<std::u16string>(c.kept.begin(), c.kept.end()))
        << text::utf16ToUtf8(c.prefix);
  }
  // The filter holds for the model's pairs too: of நன்றி and தமிழ் only the second is left.
  EXPECT_EQ(WordsOf(next(u"வணக்கம்", u"", u"த")), Words{u"தமிழ்"});
}

TEST_F(FlatInterfaceTest, RemoveWordAnswersZeroOneOrTwo) {
  velmor::testing::CapturedLog out(true);
  int64_t result = -1;
  // A user word the model does not know: deleted, nothing blacklisted.
  ASSERT_EQ(Predictor_AddWordEx(m_handle, u"கப்பல்", 1), PREDICTOR_SUCCESS);
  // The returned status tells whether the call could be carried out; what became of the blacklist
  // is in result: 0 for no trouble, 1 when it could not be written and 2 when it was full.
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"கப்பல்", &result), PREDICTOR_SUCCESS);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(integer("SELECT COUNT(*) FROM words"), 0);
  EXPECT_EQ(integer("SELECT COUNT(*) FROM blacklist"), 0);
  // A model word: blacklisted and no longer offered.
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"கலம்", &result), PREDICTOR_SUCCESS);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(integer("SELECT COUNT(*) FROM blacklist WHERE word = 'கலம்'"), 1);
  for (const auto& word : WordsOf(predict(u"கல"))) EXPECT_NE(word, u"கலம்");
  // The empty word removes nothing and loads the blacklist.
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"", &result), PREDICTOR_SUCCESS);
  EXPECT_EQ(result, 0);
  // The one entry is கலம், blacklisted just above.
  EXPECT_NE(out.Notes().find("Loaded 1 blacklisted words\n"), std::string::npos);

  // A full blacklist.
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
      "INSERT INTO blacklist (word) SELECT 'entry' || i FROM n");
  // The recursive query adds entries 1 to 999, which with கலம் makes 1000 rows. The model word கலை
  // would be the next one and is turned away with result 2, while the status is still success.
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"கலை", &result), PREDICTOR_SUCCESS);
  EXPECT_EQ(result, 2);
  // A blacklist that cannot be written.
  exec("DROP TABLE blacklist");
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"கலை", &result), PREDICTOR_SUCCESS);
  EXPECT_EQ(result, 1);
}

TEST_F(FlatInterfaceTest, LearningAndRefusals) {
  velmor::testing::CapturedLog out(true);
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"கப்பல்", 0), PREDICTOR_SUCCESS);
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"கப்பல்", 2), PREDICTOR_SUCCESS);
  // Both columns in one number: 2 uses times 10 plus keep 2 gives 22. The second call thus raised
  // the frequency and replaced the keep value 0 of the first.
  EXPECT_EQ(integer("SELECT frequency * 10 + keep FROM words WHERE word = 'கப்பல்'"), 22);
  EXPECT_EQ(Predictor_AddTrigram(m_handle, u"காலை", u"கப்பல்", u"கடல்"), PREDICTOR_SUCCESS);
  EXPECT_EQ(integer("SELECT COUNT(*) FROM trigrams"), 1);
  // Refused by the store: not Tamil and not a stored entry, too long, a lone surrogate.
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"hello", 0), PREDICTOR_ERROR_INTERNAL);
  EXPECT_EQ(Predictor_AddBigram(m_handle, u"hello", u"கடல்"), PREDICTOR_ERROR_INTERNAL);
  EXPECT_EQ(Predictor_AddWordEx(m_handle, std::u16string(101, u'க').c_str(), 0), PREDICTOR_ERROR_INTERNAL);
  // 0xD83D is the first half of a surrogate pair and is followed by the closing 0 instead of a
  // second half, so the text is not valid UTF-16. The array is written out because the terminator
  // has to follow directly.
  const char16_t lone[] = {u'க', 0xD83D, 0};
  EXPECT_EQ(Predictor_AddWordEx(m_handle, lone, 0), PREDICTOR_ERROR_INTERNAL);
  int64_t result = 0;
  EXPECT_EQ(Predictor_RemoveWord(m_handle, lone, &result), PREDICTOR_ERROR_INTERNAL);
}

TEST_F(FlatInterfaceTest, EmojiWordsAreLearnedAndRemoved) {
  int64_t imported = 0;
  {
    velmor::testing::CapturedLog out(true);
    ASSERT_EQ(Predictor_ImportShortcutsFromTextFile(m_handle, SeedFile("sys_shortcuts.txt").c_str(), &imported), 0);
  }
  EXPECT_EQ(imported, 6);
  addUserWord(u"சிரிப்பு", 6);
  // Asks afresh on each call, so it shows the store as it is at that moment. It gives the first
  // emoji among the predictions, or an empty Candidate when there is none, which is what the check
  // after the removal relies on.
  const auto emojiOf = [&] {
    for (const Candidate& c : predict(u"சிரி")) {
      if (c.isEmoji) return c;
    }
    return Candidate{};
  };
  ASSERT_EQ(emojiOf().word, u"😀");
  EXPECT_EQ(emojiOf().frequency, 10000);
  // One more use of the stored emoji.
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"😀", 0), PREDICTOR_SUCCESS);
  // Each stored use counts 10000 for an emoji: one from the import, and a second from the call
  // just made.
  EXPECT_EQ(emojiOf().frequency, 20000);
  // An emoji nobody stored is refused.
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"🎉", 0), PREDICTOR_ERROR_INTERNAL);
  int64_t result = -1;
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"😀", &result), PREDICTOR_SUCCESS);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(emojiOf().word, u"");
  // Removing the emoji deletes its row, and the other imported emoji is untouched.
  EXPECT_EQ(integer("SELECT COUNT(*) FROM words WHERE emoji = 1"), 1);  // ❤️ stays
}

TEST_F(FlatInterfaceTest, SeedImportsCountAndReloadTheBlacklist) {
  velmor::testing::CapturedLog out(true);
  int64_t count = -1;
  EXPECT_EQ(Predictor_GetAnnotationsCount(m_handle, &count), PREDICTOR_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Predictor_ImportAnnotationsFromTextFile(m_handle, SeedFile("sys_annotations.txt").c_str(), &count), 0);
  EXPECT_EQ(Predictor_GetAnnotationsCount(m_handle, &count), PREDICTOR_SUCCESS);
  EXPECT_EQ(count, 6);
  // Importing twice changes nothing in what is hidden.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Predictor_ImportBlacklistFromTextFile(m_handle, SeedFile("sys_blacklist.txt").c_str(), &count), 0);
  }
  EXPECT_EQ(integer("SELECT COUNT(*) FROM blacklist"), 4);
  ASSERT_EQ(Predictor_AddWordEx(m_handle, u"முட்டாள்தனம்", 1), PREDICTOR_SUCCESS);
  ASSERT_EQ(Predictor_AddWordEx(m_handle, u"முட்டை", 1), PREDICTOR_SUCCESS);
  // Both words begin with முட் and both were learned successfully, but the blacklisted one is left
  // out when predictions are made. Being blacklisted therefore does not stop a word from being
  // stored.
  EXPECT_EQ(WordsOf(predict(u"முட்")), Words{u"முட்டை"});
  // The import itself loads the new entries into the engine; no removal of the empty word was
  // needed to make them count.
  EXPECT_NE(out.Notes().find("Loaded 4 blacklisted words\n"), std::string::npos);
}

}  // namespace
}  // namespace velmor::enginetest
