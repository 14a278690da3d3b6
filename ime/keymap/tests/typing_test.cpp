// Key sequences in every layout: each key's translator result (␡n: remove n
// characters first) and the text they leave.
#include <gtest/gtest.h>

#include "ime/keymap/tests/typing_helpers.h"

namespace velmor::keymap {
namespace {

using testing::ExpectTyping;
using testing::kNotTranslated;
using testing::TypingCase;

constexpr const char* kNo = kNotTranslated;

TEST(TypingKivra, VowelsAndConsonants) {
  const TypingCase cases[] = {
      {0, "k a a", {"க்", "␡2க", "␡1கா"}, "கா"},
      {0, "k a a a", {"க்", "␡2க", "␡1கா", "␡2க"}, "க"},
      {0, "a a a", {"அ", "␡1ஆ", "␡1அ"}, "அ"},
      {0, "a i", {"அ", "␡1ஐ"}, "ஐ"},
      {0, "a u", {"அ", "␡1ஔ"}, "ஔ"},
      {0, "e e", {"எ", "␡1ஏ"}, "ஏ"},
      {0, "o a", {"ஒ", "␡1ஓ"}, "ஓ"},
      {0, "k i e", {"க்", "␡2கி", "␡2கெ"}, "கெ"},
      {0, "k a i", {}, "கை"},
      {0, "v A z k a", {}, "வாழ்க"},
      // A fresh "t" is த் (the first matching position wins), "th" also த்.
      {0, "t", {"த்"}, "த்"},
      {0, "t h", {"த்", "␡2த்"}, "த்"},
      {0, "T", {"T"}, "T"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingKivra, Clusters) {
  const TypingCase cases[] = {
      {0, "n a n d r i", {"ந்", "␡2ந", "ன்", "␡2ண்ட்", "␡4ன்ற்", "␡2றி"}, "நன்றி"},
      {0, "n a n R i", {"ந்", "␡2ந", "ன்", "ற்", "␡2றி"}, "நன்றி"},
      // The three-key row needs a first key "n"; a word-initial n is read as w.
      {0, "n d r a", {"ந்", "␡2ண்ட்", "ர்", "␡2ர"}, "ண்ட்ர"},
      // n t h in the middle of a word: ந்த் replaced by ந்த் (4), then ␡2 த.
      {0, "a n t h a", {"அ", "ன்", "␡2ந்த்", "␡4ந்த்", "␡2த"}, "அந்த"},
      {0, "k s h a", {"க்", "␡2க்ச்", "␡4க்\u200Cஷ்", "␡2ஷ"}, "க்\u200Cஷ"},
      {0, "x a", {"க்ஷ்", "␡4க்ஷ"}, "க்ஷ"},
      {0, "s r i", {"ச்", "␡2ஸ்ரீ", "இ"}, "ஸ்ரீஇ"},
      {0, "t r", {"த்", "␡2ற்ற்"}, "ற்ற்"},
      {0, "t r a", {"த்", "␡2ற்ற்", "␡2ற"}, "ற்ற"},
      {0, "a n j j a", {"அ", "ன்", "␡2ஞ்", "␡2ஞ்ச்", "␡2ச"}, "அஞ்ச"},
      {0, "n g a", {"ந்", "␡2ங்", "␡2ங"}, "ங"},
      {0, "S h a", {"ஸ்", "␡2ஶ்", "␡2ஶ"}, "ஶ"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingKivra, FixedKeys) {
  const TypingCase cases[] = {
      {0, "n -", {"ந்", "␡2ந்"}, "ந்"},
      {0, "a n =", {"அ", "ன்", "␡2ன்"}, "அன்"},
      {0, "W", {"ன்"}, "ன்"},
      {0, "-", {"-"}, "-"},
      {0, "q", {"ஃ"}, "ஃ"},
      {0, "O M", {"ஓ", "␡1ௐ"}, "ௐ"},
      {0, "M", {"M"}, "M"},
      {0, "$ $", {"$", "␡1₹"}, "₹"},
      {0, "k a f f", {"க்", "␡2க", "", "்"}, "க்"},
      {0, "k f f", {"க்", "", ""}, "க்"},
      {0, "\\", {"்"}, "்"},
      {0, "\\ A", {"்", "␡1ா"}, "ா"},
      {0, "1", {kNo}, "1"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingKivra, TrhKeepsTheClusterItTyped) {
  // Position 36 of the three-key row: t r gives ற்ற், and the h that may
  // follow keeps it (it used to delete it and leave nothing).
  const TypingCase cases[] = {
      {0, "t r h", {"த்", "␡2ற்ற்", "␡4ற்ற்"}, "ற்ற்"},
      {0, "t r h a", {"த்", "␡2ற்ற்", "␡4ற்ற்", "␡2ற"}, "ற்ற"},
      {0, "k a t r h u", {}, "கற்று"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTamil99, AutomaticPulli) {
  const TypingCase cases[] = {
      {1, "h h", {"க", "␡1க்க"}, "க்க"},
      {1, "b h", {"ங", "␡1ங்க"}, "ங்க"},
      {1, "] [", {"ஞ", "␡1ஞ்ச"}, "ஞ்ச"},
      {1, "; l", {"ந", "␡1ந்த"}, "ந்த"},
      {1, "p o", {"ண", "␡1ண்ட"}, "ண்ட"},
      {1, "k j", {"ம", "␡1ம்ப"}, "ம்ப"},
      {1, "i u", {"ன", "␡1ன்ற"}, "ன்ற"},
      {1, "h h q", {"க", "␡1க்க", "␡1கா"}, "க்கா"},
      {1, "h h h", {"க", "␡1க்க", "க"}, "க்கக"},
      {1, "h h h h", {"க", "␡1க்க", "க", "␡1க்க"}, "க்கக்க"},
      {1, "Y Y", {"ஸ்ரீ", "ஸ்ரீ"}, "ஸ்ரீஸ்ரீ"},
      {1, "T T", {"க்ஷ", "␡3க்ஷ்க்ஷ"}, "க்ஷ்க்ஷ"},
      {1, "h j", {"க", "ப"}, "கப"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTamil99, AutomaticPulliSwitchedOff) {
  KeyTranslatorKivraWindows translator(1);
  translator.setAutoPulli(false);
  translator.setLayout(1);  // a layout change keeps the switch
  EXPECT_EQ(testing::TypeWith(translator, "h h").text, "கக");
  translator.setAutoPulli(true);
  translator.terminateComposition();
  EXPECT_EQ(testing::TypeWith(translator, "h h").text, "க்க");
}

TEST(TypingTamil99, VowelsAndOtherKeys) {
  const TypingCase cases[] = {
      {1, "a q", {"அ", "ஆ"}, "அஆ"},
      {1, "h f q", {"க", "␡1க்", "ஆ"}, "க்ஆ"},
      {1, "h f W", {"க", "␡1க்", "\u200Cஷ"}, "க்\u200Cஷ"},
      {1, "F", {"ஃ"}, "ஃ"},
      {1, "h c", {"க", "␡1கொ"}, "கொ"},
      {1, "K L : \" O P M", {"\"", ":", ";", "'", "[", "]", "/"}, "\":;'[]/"},
      {1, "$ $", {"$", "␡1₹"}, "₹"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTamil99, CaretGivesBareSignsAndEscapes) {
  // "^" gives nothing itself; the key after it gives a bare sign or, for an
  // escape key, itself. A -1 result after a key that gave nothing still
  // carries the marker, with the count 0.
  const TypingCase cases[] = {
      {1, "h ^ q", {"க", "", "␡0ா"}, "கா"},
      {1, "h ^ c", {"க", "", "␡0c"}, "கc"},
      {1, "h ^ ^", {"க", "", "␡0^"}, "க^"},
      {1, "h ^ S", {"க", "", "␡0S"}, "கS"},
      // At the start of a word too (the key after "^" used to start afresh).
      {1, "^ q", {"", "␡0ா"}, "ா"},
      {1, "^ c", {"", "␡0c"}, "c"},
      {1, "^ ^", {"", "␡0^"}, "^"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTamil99, VowelAfterShriStartsAfresh) {
  // ஸ்ரீ is complete: a vowel key after it used to cut it down to ஸ்.
  const TypingCase cases[] = {
      {1, "Y q", {"ஸ்ரீ", "ஆ"}, "ஸ்ரீஆ"},
      {1, "Y f", {"ஸ்ரீ", "ஃ"}, "ஸ்ரீஃ"},
      {2, "Y s", {"ஸ்ரீ", "ஆ"}, "ஸ்ரீஆ"},
      {7, "U s", {"ஸ்ரீ", "ஆ"}, "ஸ்ரீஆ"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingVelmor7And6, Keys) {
  const TypingCase cases[] = {
      {2, "j c", {"க", "␡1க"}, "க"},
      {2, "j s", {"க", "␡1கா"}, "கா"},
      {2, "j f", {"க", "␡1க்"}, "க்"},
      {2, "j j", {"க", "க"}, "கக"},
      {2, "{ d", {"க்ஷ", "␡3க்ஷி"}, "க்ஷி"},
      {2, "c s", {"அ", "ஆ"}, "அஆ"},
      {2, "Q W K L Z X < >", {}, "()\"'<>;/"},
      {7, "j s", {"க", "␡1கா"}, "கா"},
      {7, "j g", {"க", "␡1க்"}, "க்"},
      {7, "b", {"அ"}, "அ"},
      {7, "q", {kNo}, "q"},
      // ";" and "'" are consonant keys here; "`" and "~" are the only way to
      // type them.
      {7, "; `", {"ட", ";"}, "ட;"},
      {7, "' ~", {"ந", "'"}, "ந'"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriter3, Keys) {
  const TypingCase cases[] = {
      {3, "k a", {"க", "ா"}, "கா"},
      {3, "e k", {"\u200Bெ", "␡2கெ"}, "கெ"},
      {3, "e k a", {"\u200Bெ", "␡2கெ", "␡1ொ"}, "கொ"},
      {3, "e k S", {"\u200Bெ", "␡2கெ", "␡1ௌ"}, "கௌ"},
      {3, "k i", {"க", "␡1கி"}, "கி"},
      {3, "Q", {"ளு"}, "ளு"},
      {3, "`", {"அ"}, "அ"},
      {3, "S", {"S"}, "S"},
      // "^" is an Other key without a character: it gives nothing.
      {3, "^", {""}, ""},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingNewTypewriter, Keys) {
  const TypingCase cases[] = {
      {4, "b f", {"\u200Bெ", "␡2கெ"}, "கெ"},
      {4, "b f h", {"\u200Bெ", "␡2கெ", "␡1ொ"}, "கொ"},
      {4, "n f h", {"\u200Bே", "␡2கே", "␡1ோ"}, "கோ"},
      {4, "i f", {"\u200Bை", "␡2கை"}, "கை"},
      {4, "f %", {"க", "␡1கு"}, "கு"},
      {4, "f p", {"க", "␡1கி"}, "கி"},
      {4, "f h", {"க", "ா"}, "கா"},
      {4, "q h", {"ணு", ""}, "ணு"},  // ா after a syllable key gives nothing
      {4, "` `", {"'", "␡1\""}, "\""},
      {4, "x", {"ஒ"}, "ஒ"},
      {4, "#", {"க்ஷ"}, "க்ஷ"},
      {4, "> - * :", {"-", "/", "'", ""}, "-/'"},  // ":" is a sign key first
      {4, "1", {kNo}, "1"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingOldTypewriter, SignsTypedBeforeTheirConsonant) {
  const TypingCase cases[] = {
      {5, "% f", {"\u200Bு", "␡2கு"}, "கு"},
      {5, "f %", {"க", "\u200Bு"}, "க\u200Bு"},
      {5, "; f", {"\u200B்", "␡2க்"}, "க்"},
      {5, "% q", {"\u200Bு", "␡2ணு"}, "ணு"},
      {5, "b f h", {}, "கொ"},
      {5, "` `", {"'", "␡1\""}, "\""},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, AuAndLengthMarkCanBeTyped) {
  // ௌ and ஔ come from the first Other key after a waiting ெ or ஒ; in New,
  // Old and TN Typewriter that key is the backquote, which the backquote rule
  // or the vowel row used to take first.
  const TypingCase cases[] = {
      {4, "b f `", {"\u200Bெ", "␡2கெ", "␡1ௌ"}, "கௌ"},
      {4, "x `", {"ஒ", "␡1ஔ"}, "ஔ"},
      {4, "b f ` `", {"\u200Bெ", "␡2கெ", "␡1ௌ", "'"}, "கௌ'"},
      {5, "b f `", {"\u200Bெ", "␡2கெ", "␡1ௌ"}, "கௌ"},
      {5, "x `", {"ஒ", "␡1ஔ"}, "ஔ"},
      {9, "b f `", {"\u200Bெ", "␡2கெ", "␡1ௌ"}, "கௌ"},
      {9, "x `", {"ஒ", "␡1ஔ"}, "ஔ"},
      {9, "`", {"ஃ"}, "ஃ"},  // otherwise still ஃ (the vowel row comes before the Other keys)
      {8, "n f |", {"\u200Bெ", "␡2கெ", "␡1ௌ"}, "கௌ"},
      {8, "x |", {"ஒ", "␡1ஔ"}, "ஔ"},
      {8, "|", {"|"}, "|"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, AuKeyBeforeTheConsonantGivesNothing) {
  // ௌ completes ெ after its consonant, as ா does: while the sign still waits
  // for its consonant the first Other key gives nothing and the sign keeps
  // waiting, so the consonant and the key typed next give the syllable. (No
  // zero width space with ௌ is ever made.)
  const TypingCase cases[] = {
      {4, "b `", {"\u200Bெ", ""}, "\u200Bெ"}, {4, "b ` f `", {"\u200Bெ", "", "␡2கெ", "␡1ௌ"}, "கௌ"},
      {5, "b `", {"\u200Bெ", ""}, "\u200Bெ"}, {9, "b ` f", {"\u200Bெ", "", "␡2கெ"}, "கெ"},
      {8, "n |", {"\u200Bெ", ""}, "\u200Bெ"}, {8, "n | f |", {"\u200Bெ", "", "␡2கெ", "␡1ௌ"}, "கௌ"},
      {3, "e S", {"\u200Bெ", ""}, "\u200Bெ"}, {3, "e S k S", {"\u200Bெ", "", "␡2கெ", "␡1ௌ"}, "கௌ"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, BackspaceToAWaitingSignLeavesItWaiting) {
  // A Backspace that leaves a placeholder at the end leaves the sign waiting
  // for its consonant, as typing the placeholder alone does: ா and the first
  // Other key give nothing, a consonant takes the sign.
  constexpr const char* kBS = kNotTranslated;
  // Text typed after a waiting sign takes its place: the sign no longer
  // waits, and a Backspace does not bring it back.
  const TypingCase forward[] = {
      {4, "n - <BS> h", {"\u200Bே", "␡2/", kBS, ""}, ""},
      {4, "n - <BS> f", {"\u200Bே", "␡2/", kBS, "க"}, "க"},
      {9, "b > <BS> `", {"\u200Bெ", "␡2?", kBS, "ஃ"}, "ஃ"},
      // A second sign typed before its consonant takes the place of the first.
      {5, "n p <BS> h", {"\u200Bே", "␡2\u200Bி", kBS, ""}, ""},
      {5, "n p f", {"\u200Bே", "␡2\u200Bி", "␡2கி"}, "கி"},
  };
  for (const auto& c : forward) ExpectTyping(c, /*reverseDelete=*/false);
  const TypingCase reverse[] = {
      {8, "n f <BS> h", {"\u200Bெ", "␡2கெ", kBS, ""}, "\u200Bெ"},
      {8, "n f <BS> |", {}, "\u200Bெ"},
      {8, "n f <BS> f h", {}, "கொ"},
      // The "}" types nothing, so the second n meets the first as in "n n"
      // (ே waits in the one placeholder); no second placeholder follows.
      {8, "n } n <BS> h", {"\u200Bெ", "", "␡2\u200Bே", kBS, ""}, ""},
      {4, "b f <BS> `", {"\u200Bெ", "␡2கெ", kBS, ""}, "\u200Bெ"},
      {4, "b f <BS> h f", {}, "கெ"},
      {3, "e k <BS> S", {"\u200Bெ", "␡2கெ", kBS, ""}, "\u200Bெ"},
      {3, "e k <BS> S k S", {}, "கௌ"},
  };
  for (const auto& c : reverse) ExpectTyping(c, /*reverseDelete=*/true);
}

TEST(TypingTypewriters, AWaitingSignEndsWithTheTextAfterIt) {
  // A waiting ெ or ஒ is forgotten once other text follows it, so a later ா
  // or ௌ key cannot replace that text.
  const TypingCase cases[] = {
      {4, "b f m h", {"\u200Bெ", "␡2கெ", "அ", ""}, "கெஅ"},
      {4, "n f ` h", {"\u200Bே", "␡2கே", "'", ""}, "கே'"},
      {9, "b f 1 h", {"\u200Bெ", "␡2கெ", "1", ""}, "கெ1"},
      {4, "b f g h", {}, "கெபா"},
      // ஒ takes no vowel sign: ா after it gives nothing (it used to replace ஒ).
      {4, "x h", {"ஒ", ""}, "ஒ"},
      // A syllable key while a left sign waits is ignored and the sign keeps
      // waiting for its consonant.
      {4, "b q f", {"\u200Bெ", "", "␡2கெ"}, "கெ"},
      // So is a further sign key: ா and ௌ after it still find the sign
      // waiting and give nothing.
      {4, "b ] `", {"\u200Bெ", "", ""}, "\u200Bெ"},
      {4, "b ] f `", {}, "கௌ"},
      {3, "E \\ a", {"\u200Bே", "", ""}, "\u200Bே"},
      {8, "n } |", {"\u200Bெ", "", ""}, "\u200Bெ"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, OptionKeyAfterAWaitingSignTakesItsPlace) {
  // The Option layer's character follows the composition as a digit key's
  // does: a sign still waiting for its consonant goes (a delete count), and
  // the character is committed without it.
  const TypingCase cases[] = {
      {9, "i <OPT:9> <SPACE>", {"\u200Bை", "␡2\u241F௯", kNo}, "௯ "},
      {9, "k a y i <OPT:7> <SPACE>", {"ம", "ய", "ல", "\u200Bை", "␡2\u241F௭", kNo}, "மயல௭ "},
      {4, "b <OPT:1> f <SPACE>", {"\u200Bெ", "␡2\u241F௧", "க", kNo}, "௧க "},
      {4, "b <OPT:.>", {"\u200Bெ", "␡2."}, "."},
      {3, "e <OPT:0>", {"\u200Bெ", "␡2\u241F௦"}, "௦"},
      {8, "n <OPT:/> f", {"\u200Bெ", "␡2/", "க"}, "/க"},
      // A sign typed before its consonant waits the same way.
      {5, "f % <OPT:;>", {"க", "\u200Bு", "␡2;"}, "க;"},
      // Alt with a letter is the application's (a menu, a shortcut): the
      // word ends, without the sign still waiting, and the key goes on.
      {4, "b <OPT:a>", {"\u200Bெ", kNo}, ""},
      {5, "f % <OPT:k>", {"க", "\u200Bு", kNo}, "க"},
      // Without a waiting sign the character follows the text.
      {4, "b f <OPT:1>", {"\u200Bெ", "␡2கெ", "௧"}, "கெ௧"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, AKeyThatTypesNothingLeavesTheSignWaiting) {
  // A key that types nothing while a sign waits for its consonant (a sign
  // key that needs a consonant before it, an Other key without a character)
  // changes nothing: the consonant after it still takes the sign.
  const TypingCase cases[] = {
      {9, "% h f <SPACE>", {"\u200Bு", "", "␡2கு", kNo}, "கு "},
      {5, "] h f <SPACE>", {"\u200Bை", "", "␡2கை", kNo}, "கை "},
      {3, "e ^ d <SPACE>", {"\u200Bெ", "", "␡2டெ", kNo}, "டெ "},
      // Several such keys in a row; a syllable key after them takes the sign
      // typed before its consonant.
      {5, "] h h E", {"\u200Bை", "", "", "␡2நை"}, "நை"},
      {9, "p h o", {"\u200Bி", "", "␡2டி"}, "டி"},
      // Key pairs with the sign's key still apply (Velmor Bamini's n n).
      {8, "n } n f", {"\u200Bெ", "", "␡2\u200Bே", "␡2கே"}, "கே"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, ShriAfterAWaitingSignTakesItsPlace) {
  // ஸ்ரீ carries its own vowel sign and takes no other: a sign waiting for
  // its consonant meets it as it meets any text that cannot take it. The
  // placeholder goes and ஸ்ரீ arrives: not nothing (the syllable table has
  // no ஸ்ரீ with another sign), and not ஸ்ரீ followed by a left sign.
  const TypingCase cases[] = {
      {9, "p _ <SPACE>", {"\u200Bி", "␡2ஸ்ரீ", kNo}, "ஸ்ரீ "},
      {9, "% _", {"\u200Bு", "␡2ஸ்ரீ"}, "ஸ்ரீ"},
      {9, "b _", {"\u200Bெ", "␡2ஸ்ரீ"}, "ஸ்ரீ"},
      {5, "] _", {"\u200Bை", "␡2ஸ்ரீ"}, "ஸ்ரீ"},
      {5, "i _", {"\u200Bை", "␡2ஸ்ரீ"}, "ஸ்ரீ"},
      {4, "n _", {"\u200Bே", "␡2ஸ்ரீ"}, "ஸ்ரீ"},
      {3, "E !", {"\u200Bே", "␡2ஸ்ரீ"}, "ஸ்ரீ"},
      {8, "i =", {"\u200Bை", "␡2ஸ்ரீ"}, "ஸ்ரீ"},
      // The sign no longer waits: a consonant after ஸ்ரீ stands alone.
      {4, "b _ f", {"\u200Bெ", "␡2ஸ்ரீ", "க"}, "ஸ்ரீக"},
      {9, "f p _ <SPACE>", {"க", "\u200Bி", "␡2ஸ்ரீ", kNo}, "கஸ்ரீ "},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, SignKeyAfterShriTypesNothing) {
  // ஸ்ரீ already has its vowel sign: a sign key after it gives what it gives
  // after any syllable with its vowel sign or after an independent vowel
  // (the first three rows): nothing. It used to replace ரீ by a ஸ்ரீ with
  // another sign, which the syllable table does not hold (leaving ஸ், or ஸ்
  // and a second ஸ்ரீ), or to put a second sign after ீ.
  const TypingCase cases[] = {
      {4, "k h h", {"ம", "ா", ""}, "மா"},
      {4, "k p h", {"ம", "␡1மி", ""}, "மி"},
      {4, "c h", {"உ", ""}, "உ"},
      {4, "_ p", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {4, "_ %", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {4, "_ ;", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {4, "_ h", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {9, "_ h", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {5, "_ h", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {8, "= h", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {8, "= p", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {8, "= ;", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {3, "! i", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      {3, "! f", {"ஸ்ரீ", ""}, "ஸ்ரீ"},
      // The key after it meets ஸ்ரீ, not the sign key that typed nothing.
      {4, "_ h f", {"ஸ்ரீ", "", "க"}, "ஸ்ரீக"},
      {4, "_ p h f", {"ஸ்ரீ", "", "", "க"}, "ஸ்ரீக"},
      // Velmor Bamini's "{" "{" makes ூ of the ு the first "{" typed; when it
      // typed nothing there is no ு to replace.
      {8, "= { {", {"ஸ்ரீ", "", ""}, "ஸ்ரீ"},
      {8, "= { +", {"ஸ்ரீ", "", ""}, "ஸ்ரீ"},
      {8, "f p { {", {"க", "ி", "", ""}, "கி"},
      {8, "c { {", {"உ", "", ""}, "உ"},
      // A key that types nothing (ீ's key after ழு) changes nothing: the pair
      // after it still makes ூ of ழு's ு.
      {8, "O P { {", {"ழு", "", "␡2ழு", "␡1ூ"}, "ழூ"},
      // Its ு keys followed by ூ's key make ூ of their ு; its "C" types ஊ,
      // which no key replaces.
      {8, "J h", {"து", "␡1ூ"}, "தூ"},
      {8, "C h", {"ஊ", ""}, "ஊ"},
      {8, "C +", {"ஊ", ""}, "ஊ"},
      {8, "f C h", {"க", "ஊ", ""}, "கஊ"},
      {8, "= C h", {"ஸ்ரீ", "ஊ", ""}, "ஸ்ரீஊ"},
      // Signs typed before their consonant, and left signs, wait after ஸ்ரீ
      // for the consonant that follows it.
      {5, "_ p", {"ஸ்ரீ", "\u200Bி"}, "ஸ்ரீ\u200Bி"},
      {5, "_ p f", {"ஸ்ரீ", "\u200Bி", "␡2கி"}, "ஸ்ரீகி"},
      {9, "_ p f", {"ஸ்ரீ", "\u200Bி", "␡2கி"}, "ஸ்ரீகி"},
      {9, "_ % <SPACE>", {"ஸ்ரீ", "\u200Bு", kNo}, "ஸ்ரீ "},
      {4, "_ b f", {"ஸ்ரீ", "\u200Bெ", "␡2கெ"}, "ஸ்ரீகெ"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTypewriters, BackspaceRightAfterAKeyTakesWhatThatKeyTyped) {
  // The same text with Backspace in reverse typing order and without. A
  // Backspace that takes away a waiting sign leaves the consonant before it
  // at the end, and the next key meets that consonant; a left sign typed
  // after its consonant (New Typewriter's ை key) goes before its consonant
  // does.
  const TypingCase cases[] = {
      {9, "d b <BS> h <SPACE>", {"ன", "\u200Bெ", kNo, "ா", kNo}, "னா "},
      {9, "d b <BS> h h", {}, "னா"},
      {4, "d b <BS> h <SPACE>", {}, "னா "},
      {5, "d b <BS> h <SPACE>", {}, "னா "},
      {5, "# ] <BS> h", {}, "க்ஷா"},  // ] types ை before its consonant
      {8, "w N <BS> h", {}, "றா"},
      {8, "j N <BS> +", {}, "தூ"},
      {3, "g A <BS> <", {}, "ஙு"},
      {3, "k e <BS> a", {}, "கா"},
      {4, "k a d ] <BS> ! <SPACE>", {"ம", "ய", "ன", "␡1னை", kNo, kNo, kNo}, "மயன! "},
      {4, "d ] <BS> <BS>", {}, ""},
      {4, "d ] f <BS> <BS>", {}, "ன"},
  };
  for (const bool reverseDelete : {false, true}) {
    SCOPED_TRACE(reverseDelete ? "reverse typing order" : "plain Backspace");
    for (const auto& c : cases) ExpectTyping(c, reverseDelete);
  }
}

TEST(TypingVelmorBamini, Keys) {
  const TypingCase cases[] = {
      {8, "m m", {"அ", "␡1ஆ"}, "ஆ"},
      {8, ", , c c v v x x", {}, "ஈஊஏஓ"},
      {8, "E h", {"நு", "␡1ூ"}, "நூ"},
      {8, "#", {"சூ"}, "சூ"},
      {8, "H", {"ர்"}, "ர்"},
      {8, "n N", {"\u200Bெ", "␡2\u200Bே"}, "\u200Bே"},
      {8, "n N f", {"\u200Bெ", "␡2\u200Bே", "␡2கே"}, "கே"},
      // "p", "P" and ";" are found among the first sign keys, so they add
      // their sign (result 0) and never replace the consonant.
      {8, "f p", {"க", "ி"}, "கி"},
      {8, "f P", {"க", "ீ"}, "கீ"},
      {8, "f ;", {"க", "்"}, "க்"},
      {8, "f p p", {"க", "ி", "␡1ீ"}, "கீ"},
      {8, "b p", {"டி", "␡1ீ"}, "டீ"},
      {8, "f { {", {"க", "␡1கு", "␡1ூ"}, "கூ"},
      {8, "f _", {"க", "ூ"}, "கூ"},
      {8, "@ >", {";", ","}, ";,"},
      // ":" stays untranslated: ூ is typed with "_" or "+", and ":" itself
      // reaches the application.
      {8, ":", {kNo}, ":"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingTnTypewriter, Keys) {
  const TypingCase cases[] = {
      {9, "D h", {"னு", "␡1ூ"}, "னூ"},
      {9, "Z %", {"ஷ", "ு"}, "ஷு"},
      {9, "Z ^", {"ஷ", "ூ"}, "ஷூ"},
      {9, "1", {"1"}, "1"},
      {9, "% f", {"\u200Bு", "␡2கு"}, "கு"},
      {9, "f h", {"க", "ா"}, "கா"},
      {9, "~ . /", {"*", ",", "."}, "*,."},
      {9, "&", {kNo}, "&"},
      // A digit after a waiting sign: the sign goes, the digit stays text.
      {9, "k a y i 7", {"ம", "ய", "ல", "\u200Bை", "␡2\u241F7"}, "மயல7"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingInscript, Keys) {
  const TypingCase cases[] = {
      {10, "k d", {"க", "்"}, "க்"},
      {10, "1", {kNo}, "1"},
      {10, "z k", {"ெ", "க"}, "ெக"},
      {10, "M <", {"ஷ", "ஷ"}, "ஷஷ"},
      // The cluster keys add their cluster after the text before them.
      {10, "k x", {"க", "க்ஷ"}, "கக்ஷ"},
      {10, "k X", {"க", "க்ஷ"}, "கக்ஷ"},
      {10, "k >", {"க", "ஸ்ரீ"}, "கஸ்ரீ"},
      {10, "~ Q", {"ஒ", "ஔ"}, "ஒஔ"},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingAnyLayout, KeysNotTranslatedCommitTheWord) {
  const TypingCase cases[] = {
      {0, "v a <SPACE> k a", {}, "வ க"},
      {0, "n a <SPACE> n a", {}, "ந ந"},  // a new word begins with ந again
      {1, "h <SPACE> h", {}, "க க"},      // no automatic pulli across words
  };
  for (const auto& c : cases) ExpectTyping(c);
}

TEST(TypingAnyLayout, NoSignAfterAPulliNorAPlaceholderLeftInTheText) {
  const TypingCase cases[] = {
      // After an explicit pulli a vowel key gives the independent vowel;
      // the key adds no second pulli.
      {0, "n a n d r \\ i", {"ந்", "␡2ந", "ன்", "␡2ண்ட்", "␡4ன்ற்", "", "␡0இ"}, "நன்ற்இ"},
      {0, "k \\ a a", {"க்", "", "␡0அ", "␡1ஆ"}, "க்ஆ"},
      {0, "\\ \\", {"்", ""}, "்"},
      {1, "h f ^ q", {}, "க்ஆ"},
      // Inscript types what the keys show, but a sign after the pulli key is
      // the vowel itself.
      {10, "k d e", {"க", "்", "ஆ"}, "க்ஆ"},
      // A waiting sign that text follows instead of its consonant goes.
      {4, "n Q <SPACE>", {"\u200Bே", "␡2Q", kNotTranslated}, "Q "},
      {5, "; c <SPACE>", {"\u200B்", "␡2உ", kNotTranslated}, "உ "},
      // One still waiting at the end of the word is not committed.
      {5, "f ; <SPACE>", {}, "க "},
      {9, "f % <SPACE>", {}, "க "},
  };
  for (const auto& c : cases) ExpectTyping(c);
}

}  // namespace
}  // namespace velmor::keymap
