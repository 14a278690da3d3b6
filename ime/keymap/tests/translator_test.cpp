// The key translator: delete marker counts, the zero width non-joiner before
// ஷ, Backspace (also in reverse typing order), the state after a Backspace,
// the stray-sign clean-up, the Option layer, preferences and traces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/keymap/tests/typing_helpers.h"
#include "testing/captured_log.h"

namespace velmor::keymap {
namespace {

using testing::ExpectTyping;
using testing::kNotTranslated;
using testing::TypingCase;

constexpr const char* kBS = kNotTranslated;

class TranslatorTest : public ::testing::Test {};

TEST_F(TranslatorTest, DeleteCounts) {
  const TypingCase cases[] = {
      // -1 replaces the previous translation: its whole length below 4 ...
      {0, "k a", {"க்", "␡2க"}, "க"},
      // ... of 4 or more only the last consonant and pulli, unless it is க்ஷ.
      {0, "k s h a", {"க்", "␡2க்ச்", "␡4க்\u200Cஷ்", "␡2ஷ"}, "க்\u200Cஷ"},
      {0, "x a", {"க்ஷ்", "␡4க்ஷ"}, "க்ஷ"},
      {0, "a n t h a", {"அ", "ன்", "␡2ந்த்", "␡4ந்த்", "␡2த"}, "அந்த"},
      // A previous key that gave nothing: the marker with the count 0.
      {1, "h ^ q", {"க", "", "␡0ா"}, "கா"},
      // Positive instructions pass through as they are.
      {0, "$ $", {"$", "␡1₹"}, "₹"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST_F(TranslatorTest, ZeroWidthNonJoinerKeepsKaAndSsaApart) {
  const TypingCase cases[] = {
      {1, "h f W", {"க", "␡1க்", "\u200Cஷ"}, "க்\u200Cஷ"},
      // Past a waiting left sign.
      {4, "f ; b &", {"க", "␡1க்", "\u200Bெ", "␡2\u200Cஷெ"}, "க்\u200Cஷெ"},
      // What counts is the text left after the deletion: "f" ends the first
      // cluster, so "s h" after it gives ஷ் apart from க்.
      {0, "k f s h", {"க்", "", "ச்", "␡2\u200Cஷ்"}, "க்\u200Cஷ்"},
      // No க் before it: no mark.
      {1, "W", {"ஷ"}, "ஷ"},
      {1, "h W", {"க", "ஷ"}, "கஷ"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST_F(TranslatorTest, StringEndsWithKshaPrefix) {
  struct Case {
    std::u16string text;
    bool expected;
  };
  const Case cases[] = {
      {u"க்", true}, {u"அக்", true}, {u"க்\u200Bெ", true}, {u"க்\u200Bெ\u200Bை", true}, {u"க", false},
      {u"", false}, {u"்", false},  {u"\u200Bெ", false}, {u"க்\u200Bா", false},       {u"கெ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTranslatorKivraWindows::stringEndsWithKshaPrefix(c.text), c.expected);
}

TEST_F(TranslatorTest, BackspaceInReverseTypingOrder) {
  const TypingCase reverse[] = {
      {4, "b f <BS>", {"\u200Bெ", "␡2கெ", kBS}, "\u200Bெ"},
      {4, "b f <BS> <BS>", {"\u200Bெ", "␡2கெ", kBS, kBS}, ""},
      {4, "b f h <BS>", {"\u200Bெ", "␡2கெ", "␡1ொ", kBS}, "கெ"},
      {4, "n f h <BS>", {}, "கே"},
      {4, "b f ` <BS>", {}, "கெ"},  // ௌ goes back to its left part
      // The placeholder left takes a consonant again.
      {4, "b f <BS> g", {}, "பெ"},
      // Other units go as they are.
      {4, "f h <BS>", {}, "க"},
      {4, "x <BS>", {}, ""},
      // A consonant goes whole: the க் of க்ஷ too.
      {4, "b # <BS>", {"\u200Bெ", "␡2க்ஷெ", kBS}, "\u200Bெ"},
      // A sign typed before its consonant in Old Typewriter.
      {5, "] f <BS>", {"\u200Bை", "␡2கை", kBS}, "\u200Bை"},
      // A left sign typed after its consonant goes first, also when it is
      // reached by a later Backspace.
      {4, "d ] <BS>", {"ன", "␡1னை", kBS}, "ன"},
      {4, "d ] f <BS> <BS>", {}, "ன"},
      {4, "b f d ] <BS> <BS>", {}, "கெ"},
      // The sign waits again as it waited before: in Old Typewriter "]"
      // types ை before its consonant, and a syllable key, an independent
      // vowel or ஸ்ரீ after it meets it as after "]" alone.
      {5, "] f <BS> E <SPACE>", {"\u200Bை", "␡2கை", kBS, "␡2நை", kBS}, "நை "},
      {5, "] f <BS> c", {}, "உ"},
      {5, "] f <BS> _", {}, "ஸ்ரீ"},
      {5, "] f ] g <BS> <BS> <BS> E", {}, "நை"},
      // The joiner between க் and ஷ came with the ஷ: it goes with it.
      {4, "f ; b & <BS>", {"க", "␡1க்", "\u200Bெ", "␡2\u200Cஷெ", kBS}, "க்\u200Bெ"},
      {4, "f ; b & <BS> <SPACE>", {}, "க் "},
      {4, "f ; b & <BS> &", {}, "க்\u200Cஷெ"},
      {4, "f ; b & <BS> f", {}, "க்கெ"},
  };
  for (const auto& c : reverse) ExpectTyping(c, /*reverseDelete=*/true);
  const TypingCase forward[] = {
      {4, "b f <BS>", {"\u200Bெ", "␡2கெ", kBS}, "க"},
      {4, "b f h <BS>", {}, "க"},
      // Reverse typing order is for the typewriter layouts only.
      {1, "h g <BS>", {}, "க"},
  };
  for (const auto& c : forward) ExpectTyping(c, /*reverseDelete=*/false);
  ExpectTyping({1, "h g <BS>", {}, "க"}, /*reverseDelete=*/true);
}

TEST_F(TranslatorTest, BackspaceDropsATrailingZeroWidthNonJoiner) {
  ExpectTyping({1, "h f W <BS>", {"க", "␡1க்", "\u200Cஷ", kBS}, "க்"});
  ExpectTyping({1, "h f W <BS> <BS>", {}, "க"});
}

TEST_F(TranslatorTest, BackspaceOnOneCharacterResetsTheSequence) {
  KeyTranslatorKivraWindows translator(1);
  const auto typed = testing::TypeWith(translator, "h");
  EXPECT_EQ(typed.text, "க");
  EXPECT_EQ(translator.deleteLastCharInString(u"க"), u"");
  EXPECT_EQ(translator.keyMap().state().prevKeyType, RESET_SEQ);
  EXPECT_EQ(translator.keyMap().state().lastConsoChar, 0);
  EXPECT_EQ(translator.keyMap().state().startFreshSeq, 1);
  EXPECT_EQ(translator.deleteLastCharInString(u""), u"");
  // A character outside the Basic Multilingual Plane goes as a whole.
  EXPECT_EQ(translator.deleteLastCharInString(u"க\U0001F600"), u"க");
}

TEST_F(TranslatorTest, AfterBackspaceTheStateComesFromTheRemainingText) {
  const TypingCase cases[] = {
      // The vowel replaces the syllable that remains, not the translation
      // that was deleted.
      {0, "a k a a <BS> i", {"அ", "க்", "␡2க", "␡1கா", kBS, "␡1கி"}, "அகி"},
      {0, "k a n a <BS> i", {}, "கி"},
      // (The controller first puts back the pulli Backspace removed.)
      {0, "k <BS> a", {"க்", kBS, "␡2க"}, "க"},
      {0, "x <BS> a", {}, "க்ஷ"},
      {0, "n a n d <BS> a", {}, "நண்ட"},
      // Key pairs do not reach across a deletion.
      {1, "a h <BS> h", {"அ", "க", kBS, "க"}, "அக"},
      {1, "h h <BS> h", {"க", "␡1க்க", kBS, "க"}, "க்க"},
      {9, "D h <BS> h", {"னு", "␡1ூ", kBS, "ா"}, "னா"},
      {9, "D <BS> h", {}, "னா"},
      {0, "a n a <BS> n", {}, "அன்"},  // not the start of a word
      // A sign left after its consonant is a finished syllable.
      {4, "b f g <BS> h", {}, "கொ"},
      {4, "b f g <BS> g", {}, "கெப"},
      {4, "b f <BS> h", {}, "கா"},  // the waiting ெ went with the Backspace
      {8, "x f <BS> |", {}, "ஔ"},   // ஒ at the end still takes its length mark
  };
  for (const auto& c : cases) ExpectTyping(c);
  // In reverse typing order ொ goes back to ெ, which ா completes again.
  ExpectTyping({4, "b f h <BS> h", {}, "கொ"}, /*reverseDelete=*/true);
}

TEST_F(TranslatorTest, AfterBackspaceAPulliPutBackBeforeAVowelIsReplaced) {
  // The controller puts back a pulli that Backspace removed before it hands
  // on a vowel key; the vowel then replaces the dead consonant.
  KeyTranslatorKivraWindows translator(0);
  std::u16string composition;
  AppendComposition(composition, translator.translateCompositionInString(composition, 'k', false));
  composition = translator.deleteLastCharInString(composition);
  EXPECT_EQ(composition, u"க");
  composition += u'\u0BCD';
  AppendComposition(composition, translator.translateCompositionInString(composition, 'a', false));
  EXPECT_EQ(composition, u"க");
}

TEST_F(TranslatorTest, UpdateKeyStatesAfterDelete) {
  KeyTranslatorKivraWindows translator(0);
  translator.updateKeyStatesAfterDeleteForLastChar(U'க');
  EXPECT_EQ(translator.keyMap().state().prevKeyType, FIRST_CONSO);
  std::u16string composition = u"அக";
  AppendComposition(composition, translator.translateCompositionInString(composition, 'i', false));
  EXPECT_EQ(composition, u"அகி");
}

TEST_F(TranslatorTest, CleanupStrayVowelSign) {
  KeyTranslatorKivraWindows translator(4);
  EXPECT_EQ(translator.cleanupStrayVowelSign(u"க\u200Bெ"), u"க");
  EXPECT_EQ(translator.cleanupStrayVowelSign(u"\u200Bை"), u"");
  EXPECT_EQ(translator.cleanupStrayVowelSign(u"கெ"), u"கெ");
  // A sign typed before its consonant waits the same way.
  EXPECT_EQ(translator.cleanupStrayVowelSign(u"க\u200Bு"), u"க");
  EXPECT_EQ(translator.cleanupStrayVowelSign(u"ெ"), u"ெ");
  // A placeholder is never committed, whatever the layout now.
  translator.setLayout(0);
  EXPECT_EQ(translator.cleanupStrayVowelSign(u"க\u200Bெ"), u"க");
}

TEST_F(TranslatorTest, OptionLayerGivesOneCharacterAndKeepsTheState) {
  KeyTranslatorKivraWindows translator(1);
  std::u16string composition;
  AppendComposition(composition, translator.translateCompositionInString(composition, 'h', false));
  EXPECT_EQ(translator.getUnmappedCharFor('3', composition, false), u"௩");
  EXPECT_EQ(translator.getUnmappedCharFor('3', composition, true), u"#");
  EXPECT_EQ(translator.getUnmappedCharFor(0xA8, composition, false), u"u");
  EXPECT_EQ(translator.getUnmappedCharFor('A', composition, false), u"A");
  // The sequence goes on as if nothing had happened.
  AppendComposition(composition, translator.translateCompositionInString(composition, 'h', false));
  EXPECT_EQ(composition, u"க்க");
}

TEST_F(TranslatorTest, LayoutAndItsChanges) {
  KeyTranslatorKivraWindows translator(8);
  EXPECT_EQ(translator.getLayout(), 8);
  EXPECT_EQ(translator.keyMap().GetKeyboardLayout(), 8);
  for (auto op : {KeyTranslator::Operation::SetLayout, KeyTranslator::Operation::GetLayout,
                  KeyTranslator::Operation::DeleteLastCharInString,
                  KeyTranslator::Operation::DeleteInReverseTypingOrder, KeyTranslator::Operation::CleanupStrayVowelSign,
                  KeyTranslator::Operation::GetUnmappedChar, KeyTranslator::Operation::AutoPulli})
    EXPECT_TRUE(translator.respondsTo(op));
  // A layout change resets the sequence but keeps the previous key and its
  // translation: in Tamil99, "h", a change, "h" still takes the pulli.
  translator.setLayout(1);
  std::u16string composition;
  AppendComposition(composition, translator.translateCompositionInString(composition, 'h', false));
  translator.setLayout(1);
  EXPECT_EQ(translator.keyMap().state().prevKeyType, RESET_SEQ);
  EXPECT_EQ(translator.translateCompositionInString(composition, 'h', false), u"\u24211க்க");
}

// Every translator (one per input context) owns its key map: keys typed in
// one never disturb the half-typed sequence, the layout or the automatic
// pulli switch of another.
TEST_F(TranslatorTest, TranslatorsKeepTheirOwnSequencesAndLayouts) {
  struct Context {
    KeyTranslatorKivraWindows translator;
    std::u16string composition;
    void Type(std::int32_t key) {
      AppendComposition(composition, translator.translateCompositionInString(composition, key, false));
    }
  };
  Context first{KeyTranslatorKivraWindows(0), u""};
  Context second{KeyTranslatorKivraWindows(0), u""};
  first.Type('k');
  second.Type('a');
  EXPECT_EQ(second.composition, u"அ");
  first.Type('a');
  EXPECT_EQ(first.composition, u"க");
  second.Type('a');
  first.Type('a');
  EXPECT_EQ(first.composition, u"கா");
  EXPECT_EQ(second.composition, u"ஆ");

  // Tamil99 in one, its automatic pulli off in the other Tamil99 context.
  Context third{KeyTranslatorKivraWindows(1), u""};
  second.translator.setLayout(1);
  second.composition.clear();
  second.translator.setAutoPulli(false);
  third.Type('h');
  second.Type('h');
  third.Type('h');
  second.Type('h');
  first.Type('k');
  EXPECT_EQ(third.composition, u"க்க");
  EXPECT_EQ(second.composition, u"கக");
  EXPECT_EQ(first.composition, u"காக்");
  EXPECT_EQ(first.translator.getLayout(), 0);
  EXPECT_TRUE(first.translator.autoPulli());
  EXPECT_TRUE(third.translator.autoPulli());
  EXPECT_FALSE(second.translator.autoPulli());
}

TEST_F(TranslatorTest, ReverseTypingOrderComesFromThePreferences) {
  std::vector<std::string> asked;
  auto reader = [&](std::string_view key, bool absent) {
    asked.emplace_back(key);
    EXPECT_FALSE(absent);
    return true;
  };
  KeyTranslatorKivraWindows fromPrefs(4, reader);
  EXPECT_TRUE(fromPrefs.deletesInReverseTypingOrder());
  EXPECT_EQ(asked, std::vector<std::string>{"kDeleteReverseTypingOrder"});
  fromPrefs.wytiwygDeleteInReverseTypingOrder(false);
  EXPECT_FALSE(fromPrefs.deletesInReverseTypingOrder());
  KeyTranslatorKivraWindows withoutPrefs(4);
  EXPECT_FALSE(withoutPrefs.deletesInReverseTypingOrder());
}

TEST_F(TranslatorTest, TracesCarryKeysOnlyAtTheDebugLevel) {
  {
    velmor::testing::CapturedLog quiet(false);
    KeyTranslatorKivraWindows translator(0);
    testing::TypeWith(translator, "k a <OPT:1>");
    EXPECT_TRUE(quiet.Lines().empty());
  }

  velmor::testing::CapturedLog captured(true);
  KeyTranslatorKivraWindows translator(0);
  testing::TypeWith(translator, "k a <OPT:1>");
  const std::vector<std::string> expected = {
      "[translator] Calling with keyCode 107, prevKeyCode 0",
      "[translator] Translated string க் Previous tranlation ",
      "[translator] Calling with keyCode 97, prevKeyCode 107",
      "[translator] Translated string க Previous tranlation க்",
      "[translator] Getting unmapped char for 49",
      "[keymap] Getting unmapped char for key 49, shifted is 0",
      "[keymap] Found position for key 49 at 31",
      "[keymap] Character at s[0] is 3047",
      "[translator] Received delCount: 0, first unmapped char: 3047",
      "[translator] Returning: ௧",
  };
  // The translator's and the key map's Option-layer lines, among the
  // controller's and the key map's sequence trace ("- Prev key was ...").
  std::vector<std::string> traces;
  for (const auto& line : captured.Lines()) {
    EXPECT_EQ(line.level, log::Level::Debug);
    const bool keyLine = line.category == "translator" || line.category == "keymap";
    if (keyLine && line.message.rfind('-', 0) != 0) traces.push_back("[" + line.category + "] " + line.message);
  }
  EXPECT_EQ(traces, expected);
}

}  // namespace
}  // namespace velmor::keymap
