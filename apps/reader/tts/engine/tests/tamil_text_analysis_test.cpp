/*
 * Follows Tamil text through the analysis that precedes synthesis. A text becomes a Flite
 * utterance whose tokens, words, syllables and segments are linked by relations, and HtsLabels
 * turns each segment into one context label. The tests first pin down the segments, then the
 * labels built from them, since label indexes and counts depend on where pauses are inserted.
 * Labels write xx where a value does not apply.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/reader/tts/engine/HtsLabel.h"
#include "apps/reader/tts/engine/HtsLabelFeatures.h"
#include "apps/reader/tts/engine/TamilTextAnalysis.h"
#include "apps/reader/tts/engine/TamilTextVoice.h"

namespace velmor::tts {

namespace {

// Lets unique_ptr free the utterance with Flite's own function. The local variable goes at the end
// of the test body, before TearDown gives up the voice.
struct UtteranceDeleter {
  void operator()(cst_utterance* u) const { delete_utterance(u); }
};
using Utterance = std::unique_ptr<cst_utterance, UtteranceDeleter>;

class TamilTextAnalysis : public ::testing::Test {
 protected:
  void SetUp() override { m_voice = tts::register_cmu_us_kal(nullptr); }
  void TearDown() override { tts::unregister_cmu_us_kal(m_voice); }

  Utterance Analyse(const char* text) { return Utterance(tts::TamilTextToUtterance(m_voice, text)); }

  // Walks a relation from its head in order and copies the names, so the result does not depend on
  // the utterance staying alive.
  static std::vector<std::string> Names(cst_utterance* u, const char* relation) {
    std::vector<std::string> names;
    for (cst_item* i = relation_head(utt_relation(u, relation)); i; i = item_next(i)) names.push_back(item_name(i));
    return names;
  }

  cst_voice* m_voice = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(TamilTextAnalysis, AWordBecomesItsPhonesBetweenPauses) {
  const Utterance u = Analyse("அகம்");
  ASSERT_TRUE(u);
  // The token's name is no longer the Tamil text but its phones, each followed by an asterisk.
  EXPECT_EQ(Names(u.get(), "Token"), Strings{"SIL*a*h*a*m*"});
  EXPECT_EQ(Names(u.get(), "Word"), Strings{"SIL*a*h*a*m*"});
  // Seven segments: the utterance's leading pause, the word's own SIL, four phones and the closing
  // pause.
  EXPECT_EQ(Names(u.get(), "Segment"), (Strings{"SIL", "SIL", "a", "h", "a", "m", "SIL"}));
  // Maximal onset: [SIL a] [h a m].
  EXPECT_EQ(ffeature_int(relation_head(utt_relation(u.get(), "Word")), "word_numsyls"), 2);
}

// The mark has two effects: it is kept as the token's "punc" feature, and it adds a SIL to the
// word, so there are eight segments instead of seven.
TEST_F(TamilTextAnalysis, AFullStopBecomesTheTokensPunctuationAndAPause) {
  const Utterance u = Analyse("அகம்.");
  ASSERT_TRUE(u);
  const cst_item* token = relation_head(utt_relation(u.get(), "Token"));
  EXPECT_STREQ(item_feat_string(token, "name"), "SIL*a*h*a*m*SIL*");
  EXPECT_STREQ(item_feat_string(token, "punc"), ".");
  EXPECT_EQ(Names(u.get(), "Segment"), (Strings{"SIL", "SIL", "a", "h", "a", "m", "SIL", "SIL"}));
}

TEST_F(TamilTextAnalysis, EachWordStartsWithItsOwnPause) {
  const Utterance u = Analyse("அகம் காசு");
  ASSERT_TRUE(u);
  EXPECT_EQ(Names(u.get(), "Word").size(), 2u);
  EXPECT_EQ(Names(u.get(), "Segment"), (Strings{"SIL", "SIL", "a", "h", "a", "m", "SIL", "k", "aa", "s", "eu", "SIL"}));
  // The utterance's leading pause belongs to no word; each word's own "SIL"
  // opens its first syllable.
  const cst_item* leading = relation_head(utt_relation(u.get(), "Segment"));
  // The leading pause is outside the syllable tree, so viewing it in that relation gives null.
  EXPECT_EQ(item_as(leading, "SylStructure"), nullptr);
  // The path goes from the word to its first syllable and on to that syllable's first segment.
  for (const cst_item* w = relation_head(utt_relation(u.get(), "Word")); w; w = item_next(w))
    EXPECT_STREQ(ffeature_string(w, "R:SylStructure.daughter.daughter.name"), "SIL");
  // The phone between "-" and "+" is the label's own, so this picks the pauses. Their syllable
  // block must be all xx, even for a SIL that does belong to a syllable.
  for (const std::string& label : tts::HtsLabels(u.get())) {
    if (label.find("-SIL+") != std::string::npos) {
      EXPECT_NE(label.find("/B:xx-xx-xx@xx-xx&xx-xx#xx-xx$xx-xx!xx-xx;xx-xx|xx/"), std::string::npos) << label;
    }
  }
}

TEST_F(TamilTextAnalysis, LabelsOfAWordGiveItsPhoneContextsAndSyllablePositions) {
  const Utterance u = Analyse("அகம்");
  ASSERT_TRUE(u);
  // Each prefix holds two phones before, the phone itself and two after, then its place in the
  // syllable from the front and from the back. In [SIL a] the "a" is second and last, hence @2_1;
  // in [h a m] the "h" is first of three, hence @1_3.
  const Strings prefixes = {"xx^xx-SIL+SIL=a@1_0/", "xx^SIL-SIL+a=h@1_0/", "SIL^SIL-a+h=a@2_1/", "SIL^a-h+a=m@1_3/",
                            "a^h-a+m=SIL@2_2/",     "h^a-m+SIL=xx@3_1/",   "a^m-SIL+xx=xx@1_0/"};
  const Strings labels = tts::HtsLabels(u.get());
  // Stops the test on a mismatch, because the loop below indexes both lists together.
  ASSERT_EQ(labels.size(), prefixes.size());
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].substr(0, prefixes[i].size()), prefixes[i]);
  EXPECT_EQ(labels[0],
            "xx^xx-SIL+SIL=a@1_0/A:xx_xx_xx/B:xx-xx-xx@xx-xx&xx-xx#xx-xx$xx-xx!xx-xx;xx-xx|xx/C:xx+xx+xx/D:xx_xx"
            "/E:0+0@1+0&0+0#xx+xx/F:xx_xx/G:xx_xx/H:xx=xx^xx=xx|NONE/I:xx=xx/J:2+1-1");
}

TEST_F(TamilTextAnalysis, LabelsCountSyllablesWordsAndPhrases) {
  // Phrases: [அகம் படித்தேன்.] [பச்சை,] [காசு]; syllables 2 + 4 | 3 | 2.
  const Utterance u = Analyse("அகம் படித்தேன். பச்சை, காசு");
  ASSERT_TRUE(u);
  const Strings labels = tts::HtsLabels(u.get());
  const Strings segments = Names(u.get(), "Segment");
  // Label 7 follows the leading pause, the five segments of the first word and the second word's
  // SIL. Label 18 comes after that word's ten segments, a pause at the phrase break and the third
  // word's SIL. The totals in J are 2 + 4 + 3 + 2 = 11 syllables, 4 words and 3 phrases.
  ASSERT_EQ(labels.size(), segments.size());
  // "p" of படித்தேன்: second word of the first phrase, first of its
  // syllables [SIL p a] [dx i t] [t ee n] [SIL].
  EXPECT_EQ(labels[7],
            "m^SIL-p+a=dx@2_2/A:0_0_3/B:0-0-3@1-4&3-4#0-0$0-0!xx-xx;xx-xx|a/C:0+0+3/D:content_2"
            "/E:content+4@2+1&1+0#1+xx/F:xx_xx/G:xx_xx/H:6=2^1=3|NONE/I:3=1/J:11+4-3");
  // "p" of பச்சை: the only word of the second phrase, [SIL p a c] [c ai] [SIL].
  EXPECT_EQ(labels[18],
            "SIL^SIL-p+a=c@2_3/A:0_0_1/B:0-0-4@1-3&1-3#0-0$0-0!xx-xx;xx-xx|a/C:0+0+2/D:content_4"
            "/E:content+3@1+1&0+0#xx+xx/F:xx_xx/G:6_2/H:3=1^2=2|NONE/I:2=1/J:11+4-3");
  // The last pause takes the totals from the segment before it.
  EXPECT_EQ(segments.back(), "SIL");
  EXPECT_TRUE(labels.back().ends_with("/J:11+4-3")) << labels.back();
}

// Flite answers an unknown feature with a default value instead of an error, so a misspelt path
// would quietly put wrong values into labels. This test makes it fail visibly.
TEST_F(TamilTextAnalysis, EveryLabelFeatureIsAFunctionOrAnItemFeatureThatIsSet) {
  const Utterance u = Analyse("அகம் படித்தேன். காசு");
  ASSERT_TRUE(u);
  for (const char* path : tts::HtsLabelFeaturePaths()) {
    // Only the part after the last dot names the feature; what precedes it is the way to the item.
    // A path without a dot is the feature itself.
    const char* feature = std::strrchr(path, '.');
    feature = feature ? feature + 1 : path;
    if (std::strcmp(feature, "name") == 0) {
      for (const cst_item* s = relation_head(utt_relation(u.get(), "Segment")); s; s = item_next(s))
        EXPECT_TRUE(item_feat_present(s, "name"));
    } else if (std::strcmp(feature, "stress") == 0) {
      for (const cst_item* s = relation_head(utt_relation(u.get(), "Syllable")); s; s = item_next(s))
        EXPECT_TRUE(item_feat_present(s, "stress"));
    } else {
      EXPECT_TRUE(feat_present(m_voice->ffunctions, feature)) << path;
    }
  }
  for (std::string_view name : tts::HtsLabelFeatureNames())
    EXPECT_TRUE(feat_present(m_voice->ffunctions, std::string(name).c_str())) << name;
}

TEST_F(TamilTextAnalysis, TotalsAboveNineteenAreExact) {
  // Flite's own counters stop at 19; the label's totals do not.
  std::string text;
  // Twelve words of two syllables give 24 syllables in one phrase, above the limit of 19.
  for (int i = 0; i < 12; ++i) text += "அகம் ";
  const Utterance u = Analyse(text.c_str());
  ASSERT_TRUE(u);
  const Strings labels = tts::HtsLabels(u.get());
  EXPECT_TRUE(labels[2].ends_with("/J:24+12-1")) << labels[2];
  EXPECT_NE(labels[2].find("/H:24=12^1=1|"), std::string::npos) << labels[2];
}

TEST_F(TamilTextAnalysis, IsPauTestsForTheTamilSilence) {
  const Utterance u = Analyse("அகம்");
  ASSERT_TRUE(u);
  const cst_item* first = relation_head(utt_relation(u.get(), "Segment"));
  EXPECT_EQ(ffeature_int(first, "lisp_is_pau"), 1);
  // The first two segments are both pauses, so the third, "a", is the first real phone.
  EXPECT_EQ(ffeature_int(item_next(item_next(first)), "lisp_is_pau"), 0);
}

// The 400 letters take 1200 bytes in UTF-8 and have no space to split at. One phone per letter and
// the three pauses must all arrive, so any cut would lower the count.
TEST_F(TamilTextAnalysis, ALongTokenIsConvertedWhole) {
  std::string word;
  for (int i = 0; i < 400; ++i) word += "அ";
  const Utterance u = Analyse(word.c_str());
  ASSERT_TRUE(u);
  EXPECT_EQ(Names(u.get(), "Segment").size(), 400u + 3u);
}

}  // namespace

}  // namespace velmor::tts
