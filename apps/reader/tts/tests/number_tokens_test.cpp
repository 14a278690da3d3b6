/*
 * Checks how a single token containing digits turns into Tamil words. replaceNumbers takes the
 * token and a flag that asks for digit-by-digit reading; it handles currencies, temperatures,
 * percentages and dates as a whole and reads the digit runs of other tokens in place.
 * getCurrencyName, which gives the word for a currency sign, is tested by itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "apps/reader/tts/tests/wide_cases.h"

namespace velmor::tts {

namespace {

using tts::testing::ExpectEachCase;
using tts::testing::WideCase;

TEST(NumberTokens, QuantitiesAndDates) {
  TarnelPreformatterCpp p;
  // The currency word goes before the amount although other units follow it. Dates keep their
  // written order, and a leading zero is not spoken, so 08 is read as eight. Comma grouping picks
  // the scale: ₹1,00,000 is one lakh, £100,000 a hundred thousand.
  const WideCase cases[] = {
      {L"RM50", L"ரிங்கிட் ஐம்பது"},
      {L"Rs.20", L"ரூபாய் இருபது"},
      {L"Rs20", L"ரூபாய் இருபது"},
      {L"€10.50", L"யூரோ பத்து புள்ளி ஐந்து"},
      {L"₹1,00,000", L"ரூபாய் ஒரு லட்சம்"},
      {L"$5", L"டாலர் ஐந்து"},
      {L"£100,000", L"பவுண்டு நூறாயிரம்"},
      {L"௹7", L"ரூபாய் ஏழு"},
      {L"30°C", L"முப்பது பாகை, செல்சியசு"},
      {L"98.6°F", L"தொண்ணூற்றெட்டு புள்ளி ஆறு பாகை, பாரனைட்டு"},
      {L"-5°c", L"ஐந்து பாகை, செல்சியசு"},
      {L"5°", L"ஐந்து பாகை"},
      {L"50%", L"ஐம்பது விழுக்காடு"},
      {L"2024-01-15", L"ஈராயிரத்து இருபத்து நான்கு, ஒன்று, பதினைந்து"},
      {L"15/08/2024", L"பதினைந்து, எட்டு, ஈராயிரத்து இருபத்து நான்கு"},
      {L"15/08/24", L"பதினைந்து, எட்டு, இருபத்து நான்கு"},
      {L"15.08.2024", L"பதினைந்து, எட்டு, ஈராயிரத்து இருபத்து நான்கு"},
      // any other digits: each run read in place, the rest of the token kept
      {L"5)", L"ஐந்து)"},
      {L"(12)", L"(பன்னிரண்டு)"},
      {L"1,234", L"ஆயிரத்து இருநூற்று முப்பத்து நான்கு"},
      {L"12:30", L"ஒன்று இரண்டு முக்காற்புள்ளி, மூன்று சுழியம்"},
      {L"5(.5)", L"ஐந்து(புள்ளி, ஐந்து)"},
  };
  ExpectEachCase(cases, [&](const wchar_t* token) { return p.replaceNumbers(token, false); });
}

TEST(NumberTokens, DigitReadingAppliesOnlyToPlainDigits) {
  TarnelPreformatterCpp p;
  EXPECT_EQ(p.replaceNumbers(L"9876543210", true), L"ஒன்பது எட்டு ஏழு ஆறு ஐந்து நான்கு மூன்று இரண்டு ஒன்று சுழியம்");
  const std::wstring asNumber = p.replaceNumbers(L"9876543210", false);
  // rfind with position 0 tests only the start of the string, so this reads as "begins with nine
  // billion eight hundred".
  EXPECT_EQ(asNumber.rfind(L"ஒன்பது பில்லியன் எண்ணூற்று", 0), 0u);
  EXPECT_NE(asNumber.find(L"மில்லியன்"), std::wstring::npos);
  // A unit or currency sign outweighs the flag, so the amount is still read as a number.
  EXPECT_EQ(p.replaceNumbers(L"50%", true), L"ஐம்பது விழுக்காடு");
  EXPECT_EQ(p.replaceNumbers(L"$5", true), L"டாலர் ஐந்து");
}

TEST(NumberTokens, CurrencyNames) {
  TarnelPreformatterCpp p;
  EXPECT_EQ(p.getCurrencyName(L"RM"), L"ரிங்கிட்");
  EXPECT_EQ(p.getCurrencyName(L"Rs"), L"ரூபாய்");
  EXPECT_EQ(p.getCurrencyName(L"Rs."), L"ரூபாய்");
  EXPECT_EQ(p.getCurrencyName(L"¥"), L"யென்");
  EXPECT_EQ(p.getCurrencyName(L"৳"), L"தாக்கா");
  EXPECT_EQ(p.getCurrencyName(L"﷼"), L"லீரா");
  // An empty name falls back to the rupee, while an unknown one gives a single blank. Case
  // matters: "RM" is known and "rm" is not.
  EXPECT_EQ(p.getCurrencyName(L""), L"ரூபாய்");
  EXPECT_EQ(p.getCurrencyName(L"Hello"), L" ");
  EXPECT_EQ(p.getCurrencyName(L"rm"), L" ");
}

}  // namespace

}  // namespace velmor::tts
