// Word predictions through the flat interface: user words and shortcuts, the
// emoji slot, the blacklist, the consonant fallback, annotations and the
// Brahmi output script.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ime/engine/ScriptConverter.h"
#include "ime/engine/tests/predictor_api_fixture.h"
#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

// The pointer points into the caller's vector, so it holds only while that vector lives; a word
// that is absent gives null.
const Candidate* Find(const std::vector<Candidate>& candidates, const std::u16string& word) {
  const auto it =
      std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.word == word; });
  return it == candidates.end() ? nullptr : &*it;
}

// The stored count is multiplied by 100 when the word itself begins with the prefix, 5 giving 500,
// and by 10000 when its shortcut does, 5 giving 50000. Both products stop at 65535: 700 x 100 and
// 7 x 10000 are each 70000.
TEST_F(FlatInterfaceTest, UserWordsWeighAHundredfoldAndShortcutsTenThousandfold) {
  addUserWord(u"கலகம்", 5);
  addUserWord(u"மகிழ்ச்சி", 5, 1, u"சந்");
  addUserWord(u"கப்பம்", 700);  // 70000 saturates
  addUserWord(u"பட்டம்", 7, 1, u"பம்ப");
  const struct {
    std::u16string prefix;
    std::u16string word;
    double frequency;
  } cases[] = {
      {u"கலக", u"கலகம்", 500},
      {u"சந்", u"மகிழ்ச்சி", 50000},
      {u"கப்", u"கப்பம்", 65535},
      {u"பம்", u"பட்டம்", 65535},
  };
  for (const auto& c : cases) {
    const auto candidates = predict(c.prefix);
    const Candidate* found = Find(candidates, c.word);
    ASSERT_NE(found, nullptr) << text::utf16ToUtf8(c.prefix);
    EXPECT_EQ(found->frequency, c.frequency) << text::utf16ToUtf8(c.prefix);
    EXPECT_TRUE(found->userWord);
    EXPECT_FALSE(found->isEmoji);
    // User words carry the id 0; the consonant fallback test below tells model words by an id
    // other than 0.
    EXPECT_EQ(found->wordId, 0);
  }
  // Words of three uses or fewer are not offered unless the user added them.
  addUserWord(u"கலசம்", 3);
  // Just the null is looked at here, since the vector predict returns is gone at the end of the
  // statement.
  EXPECT_EQ(Find(predict(u"கலச"), u"கலசம்"), nullptr);
}

class EmojiSlot : public FlatInterfaceTest {
 protected:
  // This override replaces the fixture's own SetUp, so that one has to be called by hand, before
  // the words are added.
  void SetUp() override {
    FlatInterfaceTest::SetUp();
    addUserWord(u"கப்பா", 9);
    addUserWord(u"கப்பம்", 5);
    // The prefix கப begins the shortcut கபம், which is how the emoji is found. It weighs 5 x 10000
    // = 50000 against 900 and 500 for the two words, so by weight alone it would come first.
    addUserWord(u"😀", 5, 1, u"கபம்", true);
  }
};

TEST_F(EmojiSlot, TheEmojiStandsSecondJustBelowTheTopPick) {
  const auto candidates = predict(u"கப");
  ASSERT_EQ(WordsOf(candidates), (std::vector<std::u16string>{u"கப்பா", u"😀", u"கப்பம்"}));
  const Candidate& emoji = candidates[1];
  EXPECT_TRUE(emoji.isEmoji);
  EXPECT_TRUE(emoji.userWord);
  EXPECT_EQ(emoji.frequency, 50000);  // found through its shortcut
  const float top = candidates[0].finalScore;
  const float nextScore = candidates[2].finalScore;
  const float gap = top - nextScore;
  const float step = gap * -0.1f;
  // The emoji stands a tenth of the way down from the first word to the next: scores of 2.0 and
  // 1.0 would put it at 1.9. The comparison is exact, so the float steps matter; 0.9 x top + 0.1 x
  // next may round differently.
  EXPECT_EQ(emoji.finalScore, top + step);
  EXPECT_LT(emoji.finalScore, top);
  EXPECT_GT(emoji.finalScore, nextScore);
  EXPECT_FALSE(candidates[0].isEmoji);
}

// The letter க begins the emoji's shortcut just as கப does, so it is the length of the prefix that
// keeps the emoji out.
TEST_F(EmojiSlot, ASingleLetterLeavesTheEmojiOut) {
  EXPECT_EQ(WordsOf(predict(u"க")), (std::vector<std::u16string>{u"கப்பா", u"கப்பம்"}));
}

// The shortcut of the second emoji begins with கப too. It is added later and weighs 4 x 10000 =
// 40000 against 50000, so the first emoji leads on both counts.
TEST_F(EmojiSlot, OnlyTheFirstEmojiIsPlaced) {
  addUserWord(u"🎉", 4, 1, u"கபடம்", true);
  const auto candidates = predict(u"கப");
  EXPECT_EQ(std::count_if(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.isEmoji; }), 1);
  EXPECT_EQ(candidates[1].word, u"😀");
}

// The emoji comes on top of a maximum of one, so the answer can be longer than what was asked for.
// With a maximum of two it takes the place of கப்பம் instead.
TEST_F(EmojiSlot, MaximumOneGivesTheTopPickAndTheEmoji) {
  EXPECT_EQ(WordsOf(predict(u"கப", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, 1)),
            (std::vector<std::u16string>{u"கப்பா", u"😀"}));
  EXPECT_EQ(WordsOf(predict(u"கப", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, 2)),
            (std::vector<std::u16string>{u"கப்பா", u"😀"}));
}

// The entry hides both words, which begin with கப, but not the emoji, of which just the shortcut
// does. With no top pick to take a score from, the emoji's score is 0.
TEST_F(EmojiSlot, WithEveryWordBlacklistedTheEmojiStandsFirst) {
  exec("INSERT INTO blacklist (word) VALUES ('கப*')");
  loadBlacklist();
  const auto candidates = predict(u"கப");
  ASSERT_EQ(WordsOf(candidates), std::vector<std::u16string>{u"😀"});
  EXPECT_EQ(candidates[0].finalScore, 0.0f);
}

// Conversion to Brahmi drops both halves of an emoji's surrogate pair, so a converted emoji would
// be an empty word. The Tamil words get their Tamil spelling as annotation even though the meaning
// was asked for.
TEST_F(EmojiSlot, BrahmiOutputLeavesAnEmojiAsItIsWithoutAnnotation) {
  const auto candidates = predict(u"கப", TARGET_SCRIPT_BRAHMI, ANNOTATION_MEANING);
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[1].word, u"😀");
  EXPECT_EQ(candidates[1].annotation, u"");
  EXPECT_EQ(candidates[0].annotation, u"கப்பா");
}

TEST_F(FlatInterfaceTest, AStarBlacklistHidesEverything) {
  addUserWord(u"கப்பம்", 9);
  addUserWord(u"😀", 5, 1, u"கபம்", true);
  // Shows that there are predictions before the entry is made, so that the empty answers below are
  // the blacklist's doing.
  ASSERT_FALSE(predict(u"கல").empty());
  exec("INSERT INTO blacklist (word) VALUES ('*')");
  loadBlacklist();
  for (const std::u16string prefix : {u"கல", u"கப", u"க", u"த", u"பட"}) {
    EXPECT_TRUE(predict(prefix).empty()) << text::utf16ToUtf8(prefix);
  }
  // Next-word predictions go through the blacklist as well.
  EXPECT_TRUE(next(u"வணக்கம்", u"").empty());
}

TEST_F(FlatInterfaceTest, BlacklistedWordsAndPrefixesAreHiddenUntilTakenOut) {
  exec("INSERT INTO blacklist (word) VALUES ('கலை'), ('தமிழ*')");
  loadBlacklist();
  const auto kal = WordsOf(predict(u"கல"));
  // An entry without a star hides that one word: கலம் shares the prefix கல with கலை and stays.
  EXPECT_NE(std::find(kal.begin(), kal.end(), u"கலம்"), kal.end());
  EXPECT_EQ(std::find(kal.begin(), kal.end(), u"கலை"), kal.end());
  const auto tami = WordsOf(predict(u"தமி"));
  EXPECT_TRUE(std::none_of(tami.begin(), tami.end(), [](const auto& w) { return w.starts_with(u"தமிழ"); }));

  // The word-list editor takes the entries out: the next load offers them again.
  exec("DELETE FROM blacklist");
  loadBlacklist();
  const auto again = WordsOf(predict(u"கல"));
  EXPECT_NE(std::find(again.begin(), again.end(), u"கலை"), again.end());
  EXPECT_EQ(predict(u"தமி")[0].word, u"தமிழ்");
}

TEST_F(FlatInterfaceTest, ASingleLetterWithoutUserWordsFallsBackToTheConsonantPattern) {
  std::vector<Candidate> candidates;
  {
    velmor::testing::CapturedLog out(true);
    candidates = predict(u"த");
  }
  const auto words = WordsOf(candidates);
  // Compared as a set, because the order of the fallback's answers is not what is tested here.
  EXPECT_EQ(std::set<std::u16string>(words.begin(), words.end()),
            (std::set<std::u16string>{u"தமிழ்", u"தமிழன்", u"தம்பி"}));
  for (const Candidate& c : candidates) EXPECT_NE(c.wordId, 0);

  // A user word found by its consonants only.
  addUserWord(u"பாடல்", 6);
  {
    velmor::testing::CapturedLog out(true);
    candidates = predict(u"பட");
  }
  // பாடல் does not begin with பட, as the vowel sign ா stands between the two consonants; just the
  // consonant pattern finds it. It weighs 6 x 100 = 600, like a word found by its own prefix.
  ASSERT_EQ(WordsOf(candidates), std::vector<std::u16string>{u"பாடல்"});
  EXPECT_TRUE(candidates[0].userWord);
  EXPECT_EQ(candidates[0].frequency, 600);
}

// The model's words under த, which the test above gets from the fallback, are not mixed in once a
// user word answers.
TEST_F(FlatInterfaceTest, ASingleLetterWithUserWordsAnswersThemAlone) {
  addUserWord(u"தட்டு", 6);
  EXPECT_EQ(WordsOf(predict(u"த")), std::vector<std::u16string>{u"தட்டு"});
}

TEST_F(FlatInterfaceTest, BrahmiOutputGivesTheTamilWordAsAnnotation) {
  // The annotation is the Tamil word whichever kind is asked for.
  for (const AnnotationDataType kind : {ANNOTATION_NONE, ANNOTATION_MEANING, ANNOTATION_TRANSLITERATION}) {
    const auto candidates = predict(u"தமி", TARGET_SCRIPT_BRAHMI, kind);
    ASSERT_FALSE(candidates.empty());
    for (const Candidate& c : candidates) {
      EXPECT_TRUE(c.annotation.starts_with(u"தமி"));
      char16_t* brahmi = nullptr;
      // Converting the annotation again must give the predicted word. The converted text belongs
      // to the caller and goes back through Predictor_FreeString, after the comparison has copied
      // it.
      ASSERT_EQ(Predictor_ConvertToBrahmi(c.annotation.c_str(), &brahmi), PREDICTOR_SUCCESS);
      EXPECT_EQ(c.word, std::u16string(brahmi));
      Predictor_FreeString(brahmi);
      ASSERT_GE(c.word.size(), 2u);
      // Brahmi lies above U+FFFF, so a converted word starts with a high surrogate and has at
      // least two units.
      EXPECT_TRUE(c.word[0] >= 0xD800 && c.word[0] <= 0xDBFF);
    }
  }
}

TEST_F(FlatInterfaceTest, AnnotationsByKind) {
  velmor::testing::CapturedLog out(true);
  int64_t imported = 0;
  ASSERT_EQ(Predictor_ImportAnnotationsFromTextFile(m_handle, SeedFile("sys_annotations.txt").c_str(), &imported), 0);
  EXPECT_EQ(imported, 6);
  const std::u16string latin = text::wstringToU16string(engine::ScriptConverter::transliterate(L"நன்றி"));
  // The last case, 7, is none of the three kinds named before it, and gives an empty annotation
  // rather than an error.
  const struct {
    AnnotationDataType kind;
    std::u16string expected;
  } cases[] = {
      {ANNOTATION_NONE, u""},
      {ANNOTATION_MEANING, u"thanks"},
      {ANNOTATION_TRANSLITERATION, latin},
      {7, u""},
  };
  for (const auto& c : cases) {
    const auto candidates = predict(u"நன்", TARGET_SCRIPT_TAMIL, c.kind);
    const Candidate* found = Find(candidates, u"நன்றி");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->annotation, c.expected) << c.kind;
  }
  // Were the transliteration empty, its case above would pass without any annotation being made.
  EXPECT_FALSE(latin.empty());
  // Next words carry them too.
  const auto nextWords = next(u"வணக்கம்", u"", u"", 10, ANNOTATION_MEANING);
  ASSERT_FALSE(nextWords.empty());
  EXPECT_EQ(nextWords[0].word, u"நன்றி");
  EXPECT_EQ(nextWords[0].annotation, u"thanks");
}

}  // namespace
}  // namespace velmor::enginetest
