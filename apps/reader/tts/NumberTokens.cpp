// Number-like tokens of a line: currency amounts, temperatures, percentages,
// dates and any other digits, read in Tamil words.
#include <string>
#include <string_view>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "apps/reader/tts/TextScanners.h"
#include "shared/text/StringConvert.h"

namespace velmor::tts {

namespace {

// Tamil names of the currency signs, in the order of velmor::tts::kCurrencySigns.
const std::wstring kCurrencyNames[] = {
    L"ரூபாய்", L"டாலர்", L"யூரோ", L"பவுண்டு", L"ரூபாய்", L"லீரா", L"ரூபாய்", L"யென்", L"தாக்கா",
};

bool IsNumberRunChar(wchar_t c) {
  return tts::IsAsciiDigit(c) || c == L'+' || c == L'.' || c == L',' || c == L':' || c == L'/' || c == L'-';
}

int64_t DateValue(std::wstring_view digits) {
  int64_t value = 0;
  for (wchar_t c : digits) value = value * 10 + (c - L'0');
  return value;
}

}  // namespace

std::wstring TarnelPreformatterCpp::replaceNumbers(std::wstring token, bool digitReading) {
  auto spell = [this](std::wstring_view number) {
    return tts::string2wstring(spellOutNumberInString(text::wstring_to_string(std::wstring(number))));
  };
  const std::wstring_view text = token;

  if (auto m = tts::FindCurrency(text)) {
    return getCurrencyName(std::wstring(text.substr(m->begin, m->amountBegin - m->begin))) + L" " +
           spell(text.substr(m->amountBegin, m->end - m->amountBegin));
  }
  if (auto m = tts::FindTemperature(text)) {
    std::wstring out = spell(text.substr(m->begin, m->numberEnd - m->begin)) + L" பாகை";
    if (m->unit == L'C' || m->unit == L'c') out += L", செல்சியசு";
    if (m->unit == L'F' || m->unit == L'f') out += L", பாரனைட்டு";
    return out;
  }
  if (auto m = tts::FindPercentage(text)) {
    return spell(text.substr(m->begin, m->numberEnd - m->begin)) + L" விழுக்காடு";
  }
  if (auto m = tts::FindDate(text)) {
    std::string out;
    for (int k = 0; k < 3; ++k) {
      if (k > 0) out += ", ";
      out += spellOut(DateValue(m->parts[k]));
    }
    return tts::string2wstring(out);
  }

  // Any other token: each run of digits and number punctuation is read in
  // place; the rest of the token stays.
  return tts::ReplaceRuns(text, IsNumberRunChar, [&](std::wstring_view number) {
    const std::string run = text::wstring_to_string(std::wstring(number));
    return tts::string2wstring(digitReading ? spellOutDigitsInString(run) : spellOutNumberInString(run));
  });
}

std::wstring TarnelPreformatterCpp::getCurrencyName(std::wstring text) {
  if (text == L"RM") return L"ரிங்கிட்";
  if (text == L"Rs" || text == L"Rs.") return L"ரூபாய்";
  const size_t at = tts::kCurrencySigns.find(text);
  if (at == std::wstring_view::npos) return L" ";
  return kCurrencyNames[at];
}

}  // namespace velmor::tts
