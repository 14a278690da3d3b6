/*
 * Checks the way from Tamil text to the phones used for synthesis. trans_tamil_unicode turns
 * characters into a phone string, tamil_lts adjusts phones to their neighbours, and
 * TamilPhoneString gives the finished string for a word. The later tests tie the tables together:
 * a phone produced by transliteration must exist in the phone set, and features are looked up
 * there by phone and feature name.
 */
#include <gtest/gtest.h>

#include <string>

#include "apps/reader/tts/TamilPhoneFrontEnd.h"
#include "apps/reader/tts/TamilPhoneSet.h"

namespace velmor::tts {

namespace {

// Phones separated by blanks, as a phone string: each followed by "*".
std::string Phones(const std::string& spaced) {
  // "SIL a m" becomes "SIL*a*m*". The last star is added separately because no blank follows the
  // last phone.
  std::string out;
  for (char c : spaced) out += c == ' ' ? '*' : c;
  return out + "*";
}

// The neighbours decide how a stop sounds: the letter க is h between the vowels of அகம், g after
// the nasal in பங்கு, and stays k when doubled in கொக்கு. A closing mark comes after a second SIL
// and has no star, hence the append. Latin letters are lowercased and passed on without stars. 25
// gives the phones of two and five, and an emoji gives none.
TEST(TamilPhoneFrontEnd, WordsBecomePhoneStrings) {
  const struct {
    const char* word;
    std::string phones;
  } cases[] = {
      {"அகம்", Phones("SIL a h a m")},
      {"சட்டம்", Phones("SIL s a tx tx a m")},
      {"பிரச்சனை", Phones("SIL p r a c c a n ai")},
      {"பங்கு", Phones("SIL p a ng g eu")},
      {"காசு", Phones("SIL k aa s eu")},
      {"பஞ்சு", Phones("SIL p a nj j eu")},
      {"கற்றல்", Phones("SIL k a tx rx a l")},
      {"அஃபா", Phones("SIL a f aa")},
      {"அஃப", Phones("SIL a f")},
      {"எஃகு", Phones("SIL e g k eu")},
      {"மகிழ்ச்சி", Phones("SIL m a h i zh c c i")},
      {"படித்தேன்.", Phones("SIL p a dx i t t ee n SIL").append(".")},
      {"பச்சை,", Phones("SIL p a c c ai SIL").append(",")},
      {"பன்சி", Phones("SIL p a n s i")},
      {"பன்சி,", Phones("SIL p a n s i SIL").append(",")},
      {"பன்சி.", Phones("SIL p a n s i SIL").append(".")},
      {"கொக்கு", Phones("SIL k o k k eu")},
      {"காகம்", Phones("SIL k aa h a m")},
      {"ககாகா", Phones("SIL k a h aa g aa")},
      {"பந்து", Phones("SIL p a nd d eu")},
      {"பழுக்கு", Phones("SIL p a zh eu k k eu")},
      {"உருக்", Phones("SIL u r eu k")},
      {"மல்கு", Phones("SIL m a l h eu")},
      {"சிறுகுகு", Phones("SIL s i rx u h u g eu")},
      {"25", Phones("SIL i r a nx dx eu ai nd d eu")},
      {"abc", "SIL*abc"},
      {"ABC", "SIL*abc"},
      {"😀அ", Phones("SIL a")},
      {"அ😀", Phones("SIL a")},
      // a two-byte sign does not swallow the letters after it
      {"°அம்மா", Phones("SIL a m m aa")},
      {"ௐ", Phones("SIL")},
      {"", Phones("SIL")},
  };
  for (const auto& c : cases) EXPECT_EQ(TamilPhoneString(c.word), c.phones) << c.word;
}

TEST(TamilPhoneFrontEnd, TransliterationBeforeTheRules) {
  // The same word ends up with h in TamilPhoneString, so the change from k belongs to the later
  // rules.
  EXPECT_EQ(trans_tamil_unicode("அகம்"), Phones("SIL a k a m"));
  // The question mark turns into a comma at this step, and in the next case the brace disappears.
  EXPECT_EQ(trans_tamil_unicode("சரி?"), Phones("SIL c a r i ,"));
  EXPECT_EQ(trans_tamil_unicode("a b{"), "SIL*a,*b");
  EXPECT_EQ(tamil_lts(Phones("SIL k a t a")), Phones("SIL k a d a"));
  EXPECT_EQ(tamil_lts(""), "");
}

TEST(TamilPhoneFrontEnd, LongTokensAreConvertedWhole) {
  std::string word;
  for (int i = 0; i < 2000; ++i) word += "அ";  // 6000 bytes, 2000 phones
  const std::string phones = TamilPhoneString(word);
  // Four characters for "SIL*" and two for each phone make 4004, so a cut at some fixed length
  // would show.
  EXPECT_EQ(phones.size(), std::string("SIL*").size() + 2000 * std::string("a*").size());
  EXPECT_EQ(phones.substr(phones.size() - 4), "a*a*");

  const std::string digits(600, '8');
  // Each 8 is spoken as a word of four phones, 11 characters with their stars, which makes 4 + 600
  // * 11 = 6604.
  EXPECT_EQ(TamilPhoneString(digits).size(), 4 + 600 * std::string("e*tx*tx*eu*").size());
}

TEST(TamilPhoneFrontEnd, CutOrStrayBytesAreSkipped) {
  // Two bytes of a three-byte character yield no phone. In the next case two stray continuation
  // bytes are skipped, and the complete letter after them is still read.
  EXPECT_EQ(TamilPhoneString("\xE0\xAE"), Phones("SIL"));
  EXPECT_EQ(TamilPhoneString("\x80\xBF\xE0\xAE\x85"), Phones("SIL a"));
  // The length follows from the first byte alone.
  EXPECT_EQ(numberOfBytesInChar('a'), 1);
  EXPECT_EQ(numberOfBytesInChar(0xC3), 2);
  EXPECT_EQ(numberOfBytesInChar(0xE0), 3);
  EXPECT_EQ(numberOfBytesInChar(0xF0), 4);
}

TEST(TamilPhoneSet, EveryTransliteratedPhoneIsInTheSet) {
  for (size_t i = 0; i < kTamilTransliterationCount; ++i) {
    const TamilTransliteration& entry = TamilTransliterationEntry(i);
    // Looking up a row's code must lead back to that row, so two rows with the same code would
    // fail here.
    EXPECT_EQ(indexof(entry.code), static_cast<int>(i));
    // Covers ASCII codes other than digits, so punctuation is skipped as well as letters.
    const bool latinLetter = entry.code < 0x80 && !(entry.code >= '0' && entry.code <= '9');
    if (latinLetter) continue;  // letters pass through bare
    std::string phones(entry.phones);
    size_t start = 0;
    // Walks through the pieces between stars. The second half of the condition lets a last piece
    // without a star through: "a*ng" gives "a" and then "ng", after which start lies past the end
    // and the loop stops.
    for (size_t star; (star = phones.find('*', start)) != std::string::npos || start < phones.size();) {
      if (star == std::string::npos) star = phones.size();
      EXPECT_GE(TamilPhoneIndex(phones.substr(start, star - start)), 0) << phones;
      start = star + 1;
    }
  }
  // A code that has no row gives -1.
  EXPECT_EQ(indexof(0x0BB6), -1);
}

TEST(TamilPhoneSet, Features) {
  // Silence must stay the first entry of the set.
  EXPECT_EQ(kTamilPhones.front().name, kTamilSilencePhone);
  EXPECT_EQ(TamilPhoneFeature("a", "vheight"), "1");
  EXPECT_EQ(TamilPhoneFeature("ai", "vlng"), "d");
  EXPECT_EQ(TamilPhoneFeature("zh", "cplace"), "p");
  EXPECT_EQ(TamilPhoneFeature("jh", "cvox"), "+");
  EXPECT_EQ(TamilPhoneFeature("SIL", "vc"), "0");
  // An unknown phone, or an unknown feature as in the next check, gives an empty string. That
  // differs from "0", which is a real value of a known phone.
  EXPECT_EQ(TamilPhoneFeature("q", "vc"), "");
  EXPECT_EQ(TamilPhoneFeature("a", "stress"), "");
  for (const TamilPhone& phone : kTamilPhones) {
    // The pointer difference is the row number. If two rows had the same name, the lookup would
    // give one index for both and one of them would fail.
    EXPECT_EQ(TamilPhoneIndex(phone.name), &phone - kTamilPhones.data()) << phone.name;  // names unique
  }
}

}  // namespace

}  // namespace velmor::tts
