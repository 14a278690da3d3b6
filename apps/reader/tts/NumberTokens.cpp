// Number-like tokens of a line: currency amounts, temperatures, percentages,
// dates and any other digits, read in Tamil words.
#include <string>
#include <string_view>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "apps/reader/tts/TextScanners.h"
#include "shared/text/StringConvert.h"

namespace {

// Tamil names of the currency signs, in the order of tarnel::kCurrencySigns.
const std::wstring kCurrencyNames[] = {
    L"ரூபாய்", L"டாலர்", L"யூரோ", L"பவுண்டு", L"ரூபாய்", L"லீரா", L"ரூபாய்", L"யென்", L"தாக்கா",
};

bool IsNumberRunChar(wchar_t c) {
  return tarnel::IsAsciiDigit(c) || c == L'+' || c == L'.' || c == L',' || c == L':' || c == L'/' || c == L'-';
}

int64_t DateValue(std::wstring_view digits) {
  int64_t value = 0;
  for (wchar_t c : digits) value = value * 10 + (c - L'0');
  return value;
}

}  // namespace

std::wstring TarnelPreformatterCpp::replaceNumbers(std::wstring token, bool digitReading) {
  auto spell = [this](std::wstring_view number) {
    return tarnel::string2wstring(spellOutNumberInString(wstring_to_string(std::wstring(number))));
  };
  const std::wstring_view text = token;

  if (auto m = tarnel::FindCurrency(text)) {
    return getCurrencyName(std::wstring(text.substr(m->begin, m->amountBegin - m->begin))) + L" " +
           spell(text.substr(m->amountBegin, m->end - m->amountBegin));
  }
  if (auto m = tarnel::FindTemperature(text)) {
    std::wstring out = spell(text.substr(m->begin, m->numberEnd - m->begin)) + L" பாகை";
    if (m->unit == L'C' || m->unit == L'c') out += L", செல்சியசு";
    if (m->unit == L'F' || m->unit == L'f') out += L", பாரனைட்டு";
    return out;
  }
  if (auto m = tarnel::FindPercentage(text)) {
    return spell(text.substr(m->begin, m->numberEnd - m->begin)) + L" விழுக்காடு";
  }
  if (auto m = tarnel::FindDate(text)) {
    std::string out;
    for (int k = 0; k < 3; ++k) {
      if (k > 0) out += ", ";
      out += spellOut(DateValue(m->parts[k]));
    }
    return tarnel::string2wstring(out);
  }

  // Any other token: each run of digits and number punctuation is read in
  // place; the rest of the token stays.
  return tarnel::ReplaceRuns(text, IsNumberRunChar, [&](std::wstring_view number) {
    const std::string run = wstring_to_string(std::wstring(number));
    return tarnel::string2wstring(digitReading ? spellOutDigitsInString(run) : spellOutNumberInString(run));
  });
}

std::wstring TarnelPreformatterCpp::getCurrencyName(std::wstring text) {
  if (text == L"RM") return L"ரிங்கிட்";
  if (text == L"Rs" || text == L"Rs.") return L"ரூபாய்";
  const size_t at = tarnel::kCurrencySigns.find(text);
  if (at == std::wstring_view::npos) return L" ";
  return kCurrencyNames[at];
}
