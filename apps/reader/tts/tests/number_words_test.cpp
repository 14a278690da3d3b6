/*
 * Checks the spelling of numbers as Tamil words, from 64-bit integers through spellOut and from
 * text through spellOutNumberInString. The useLakh flag on the object selects the Indian or the
 * international scale for integers, while the commas in a text select it for that one call. Number
 * format detection, token types, and the correcting and merging of word lists are also tested by
 * themselves, so a wrong reading can be traced to its step.
 */
#include <gtest/gtest.h>

#include <string>

#include "apps/reader/tts/TarnelPreformatterCpp.h"

namespace velmor::tts {

namespace {

// A case whose input is text, because commas, signs and leading zeros change the reading and an
// integer would lose them.
struct Reading {
  const char* number;
  const char* words;
};

// A word changes form when more follows it: 100 is "நூறு" but 105 begins with "நூற்று". Zero gives
// an empty string, so a caller that needs the word for zero must supply it, as the string reading
// of "0" does. A negative value starts with the Latin word "minus".
TEST(NumberWords, WholeNumbersInTheInternationalScale) {
  TarnelPreformatterCpp p;
  const struct {
    int64_t value;
    const char* words;
  } cases[] = {
      {0, ""},
      {7, "ஏழு"},
      {21, "இருபத்தொன்று"},
      {24, "இருபத்து நான்கு"},
      {98, "தொண்ணூற்றெட்டு"},
      {100, "நூறு"},
      {105, "நூற்று ஐந்து"},
      {110, "நூற்றுப் பத்து"},
      {300, "முந்நூறு"},
      {800, "எண்ணூறு"},
      {900, "தொள்ளாயிரம்"},
      {1000, "ஆயிரம்"},
      {1100, "ஆயிரத்து நூறு"},
      {1234, "ஆயிரத்து இருநூற்று முப்பத்து நான்கு"},
      {1900, "ஆயிரத்துத் தொள்ளாயிரம்"},
      {2000, "ஈராயிரம்"},
      {2024, "ஈராயிரத்து இருபத்து நான்கு"},
      {3000, "மூவாயிரம்"},
      {5000, "ஐயாயிரம்"},
      {20000, "இருபதாயிரம்"},
      {21000, "இருபத்தோராயிரம்"},
      {100000, "நூறாயிரம்"},
      {101000, "நூற்று ஓராயிரம்"},
      {110000, "நூற்றுப் பத்தாயிரம்"},
      {900000, "தொள்ளாயிரத்தாயிரம்"},
      {1000000, "ஒரு மில்லியன்"},
      // Hundreds of billions: the plain "நூறு" doubles no consonant, and nine
      // hundred is "தொள்ளாயிரம்" here as anywhere.
      {100000000000, "நூறு பில்லியன்"},
      {200000000000, "இருநூறு பில்லியன்"},
      {300000000000, "முந்நூறு பில்லியன்"},
      {600000000000, "அறுநூறு பில்லியன்"},
      {700000000000, "எழுநூறு பில்லியன்"},
      {800000000000, "எண்ணூறு பில்லியன்"},
      {900000000000, "தொள்ளாயிரம் பில்லியன்"},
      {900000000001, "தொள்ளாயிரம் பில்லியன் ஒன்று"},
      {900999999999,
       "தொள்ளாயிரம் பில்லியன் தொள்ளாயிரத்துத் தொண்ணூற்று ஒன்பது மில்லியன் "
       "தொள்ளாயிரத்துத் தொண்ணூற்றொன்பதாயிரத்துத் தொள்ளாயிரத்துத் தொண்ணூற்றொன்பது"},
      {110000000000, "நூற்றுப் பத்து பில்லியன்"},
      {910000000000, "தொள்ளாயிரத்துப் பத்து பில்லியன்"},
      {-5, "minus ஐந்து"},
  };
  for (const auto& c : cases) EXPECT_EQ(p.spellOut(c.value), c.words) << c.value;
  EXPECT_FALSE(p.useLakh);
}

TEST(NumberWords, ReadsDigitByDigitFromTenToTheTwelfth) {
  TarnelPreformatterCpp p;
  // The largest value still read with scale words. The word for zero must be absent, since it
  // would point to digit reading.
  const std::string below = p.spellOut(999999999999);
  EXPECT_NE(below.find("பில்லியன்"), std::string::npos) << below;
  EXPECT_EQ(below.find("சுழியம்"), std::string::npos) << below;

  std::string digits = "ஒன்று";
  // Ten to the twelfth has thirteen digits, a one and twelve zeros.
  for (int i = 0; i < 12; ++i) digits += " சுழியம்";
  EXPECT_EQ(p.spellOut(1000000000000), digits);
  EXPECT_EQ(p.spellOut(-1000000000000), digits);  // no sign word
  EXPECT_EQ(p.spellOutNumberInString("1,000,000,000,000"), digits);
  // Extremes of the 64-bit range read their digits without overflowing.
  EXPECT_EQ(p.spellOut(INT64_MIN).rfind("ஒன்பது இரண்டு இரண்டு", 0), 0u);
}

// Indian grouping has three digits in the last group and two in those before it, so 12,34,567 is
// 12 lakh, 34 thousand and 567. The reading uses the lakh scale for that call only, and the
// object's flag must be back to false afterwards.
TEST(NumberWords, LakhScaleFollowsIndianGrouping) {
  TarnelPreformatterCpp p;
  const Reading cases[] = {
      {"1,00,000", "ஒரு லட்சம்"},
      {"21,00,000", "இருபத்து ஒரு லட்சம்"},
      {"12,34,567", "பன்னிரண்டு லட்சத்து முப்பத்து நான்காயிரத்து ஐநூற்று அறுபத்தேழு"},
      {"1,00,00,000", "ஒரு கோடி"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.spellOutNumberInString(c.number), c.words) << c.number;
    EXPECT_FALSE(p.useLakh) << "flag restored after " << c.number;
  }
  // With the flag set, a plain integer uses lakh, but a text grouped in threes still gets the
  // international scale. The flag must then return to true, its earlier value, not simply to
  // false.
  p.useLakh = true;
  EXPECT_EQ(p.spellOut(100000), "ஒரு லட்சம்");
  EXPECT_EQ(p.spellOutNumberInString("100,000"), "நூறாயிரம்");
  EXPECT_TRUE(p.useLakh);
}

TEST(NumberWords, NumberStrings) {
  TarnelPreformatterCpp p;
  // Zeros at the end of a fraction are dropped, so 12.50 reads like 12.5 and 12.0 like 12, but the
  // zero in 5.05 is spoken. A leading zero or an inner sign leads to digit reading. The comma in
  // "புள்ளி," shows that path: 0.5 has it and 12.50 does not.
  const Reading cases[] = {
      // plain numbers and fractions
      {"12.50", "பன்னிரண்டு புள்ளி ஐந்து"},
      {"5.05", "ஐந்து புள்ளி சுழியம் ஐந்து"},
      {"12.", "பன்னிரண்டு"},
      {"12.0", "பன்னிரண்டு"},
      {"-5", "minus ஐந்து"},
      {"+5", "ஐந்து"},
      {"100000", "நூறாயிரம்"},
      // western grouping, also with zeros in the first group
      {"1,234", "ஆயிரத்து இருநூற்று முப்பத்து நான்கு"},
      {"100,000", "நூறாயிரம்"},
      {"200,000", "இருநூறாயிரம்"},
      {"105,250", "நூற்று ஐந்தாயிரத்து இருநூற்று ஐம்பது"},
      // digit by digit
      {"0.5", "சுழியம் புள்ளி, ஐந்து"},
      {"007", "சுழியம் சுழியம் ஏழு"},
      {"0", "சுழியம்"},
      {"10-20", "ஒன்று சுழியம் கோடு, இரண்டு சுழியம்"},
      {"12:30", "ஒன்று இரண்டு முக்காற்புள்ளி, மூன்று சுழியம்"},
      {"1/2;3", "ஒன்று சாய்கோடு இரண்டு அரைப்புள்ளி மூன்று"},
      {"1+2", "ஒன்று  இரண்டு"},
      // texts that pass the grouping test without being numbers end
      {"", ""},
      {"-", "கோடு,"},
      {".5", "புள்ளி, ஐந்து"},
      {",000", "சுழியம் சுழியம் சுழியம்"},
  };
  for (const auto& c : cases) EXPECT_EQ(p.spellOutNumberInString(c.number), c.words) << c.number;
}

TEST(NumberWords, NumbersBeyondSixtyFourBitsKeepTheirDigits) {
  TarnelPreformatterCpp p;
  // Twenty-five nines cannot fit in 64 bits, whose largest signed value has 19 digits, so the
  // words must come from the text itself.
  std::string expected;
  for (int i = 0; i < 25; ++i) expected += i ? " ஒன்பது" : "ஒன்பது";
  EXPECT_EQ(p.spellOutNumberInString(std::string(25, '9')), expected);
  // The whole part fits 64 bits but lies above 2 to the 53rd and is odd, so a double could not
  // hold it exactly. Comparing it with the digit reading shows that its last digits survive.
  EXPECT_EQ(p.spellOutFractionInString("12345678901234567.5"),
            p.spellOutDigitsInString("12345678901234567") + " புள்ளி ஐந்து");
}

// Western grouping needs groups of three after the first, Indian grouping pairs before a last
// group of three. 12,345 would suit both and counts as western. Commas that fit neither, as in
// 1,2, leave the text Plain.
TEST(NumberWords, NumberFormats) {
  TarnelPreformatterCpp p;
  const struct {
    const char* number;
    int format;
  } cases[] = {
      {"1,234", TarnelPreformatterCpp::WesternGrouped},
      {"12,345", TarnelPreformatterCpp::WesternGrouped},
      {"100,000", TarnelPreformatterCpp::WesternGrouped},
      {"-1,234.5", TarnelPreformatterCpp::WesternGrouped},
      {"1,00,000", TarnelPreformatterCpp::IndianGrouped},
      {"12,34,567", TarnelPreformatterCpp::IndianGrouped},
      {"007", TarnelPreformatterCpp::Plain},
      {"0.5", TarnelPreformatterCpp::Plain},
      {"10-20", TarnelPreformatterCpp::Plain},
      {"1,2", TarnelPreformatterCpp::Plain},
  };
  for (const auto& c : cases) EXPECT_EQ(p.getNumberFormat(c.number), c.format) << c.number;
}

TEST(NumberWords, TokenTypesAndJoining) {
  TarnelPreformatterCpp p;
  // An empty token counts as a Unit. Joining forms and words with an ending keep the type of their
  // base word, as "முந்" for three and "நூற்றுப்" for hundred show.
  EXPECT_EQ(p.getTokenType(""), TarnelPreformatterCpp::Unit);
  EXPECT_EQ(p.getTokenType("முந்"), TarnelPreformatterCpp::Unit);
  EXPECT_EQ(p.getTokenType("தொண்ணூற்று"), TarnelPreformatterCpp::Ten);
  EXPECT_EQ(p.getTokenType("நூற்றுப்"), TarnelPreformatterCpp::Hundred);
  EXPECT_EQ(p.getTokenType("ஆயிரத்து"), TarnelPreformatterCpp::Thousand);
  EXPECT_EQ(p.getTokenType("லட்சம்"), TarnelPreformatterCpp::Lakh);
  EXPECT_EQ(p.getTokenType("கோடியே"), TarnelPreformatterCpp::Crore);
  EXPECT_EQ(p.getTokenType("மில்லியன்"), TarnelPreformatterCpp::Million);
  EXPECT_EQ(p.getTokenType("பில்லியன்"), TarnelPreformatterCpp::Billion);
  EXPECT_EQ(p.getTokenType("minus"), TarnelPreformatterCpp::Other);

  // These are the bare words, two thousand twenty four, before any joining form is applied.
  EXPECT_EQ(p.numberToString(2024), "இரண்டு ஆயிரம் இருபது நான்கு");
  EXPECT_EQ(p.numberToString(300), "மூன்று நூறு");

  // The words of 321, taken through both steps. correctTokens works in place: three becomes "முந்"
  // before hundred, hundred and twenty take the forms used when more follows, and the last word
  // stays. mergeTokens then returns a new list in which each unit is fused with its neighbour,
  // leaving two words.
  std::vector<std::string> words{"மூன்று", "நூறு", "இருபது", "ஒன்று"};
  p.correctTokens(words);
  EXPECT_EQ(words, (std::vector<std::string>{"முந்", "நூற்று", "இருபத்து", "ஒன்று"}));
  EXPECT_EQ(p.mergeTokens(words), (std::vector<std::string>{"முந்நூற்று", "இருபத்தொன்று"}));
  EXPECT_EQ(p.mergeTokens({"ஒன்று"}), (std::vector<std::string>{"ஒன்று"}));
  // Words that no spelled number gives are kept, not lost.
  EXPECT_EQ(p.mergeTokens({"ஐந்து", "ஏழு"}), (std::vector<std::string>{"ஐந்து", "ஏழு"}));
}

}  // namespace

}  // namespace velmor::tts
