// Numbers in Tamil words: whole numbers with the joined forms of spoken
// Tamil, decimal fractions, and digit-by-digit reading for codes and ranges.
#include <string>
#include <vector>

#include "apps/reader/tts/NumberShapes.h"
#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"

namespace velmor::tts {

using tts::begins_with;
using tts::ends_with;
using tts::get_index;

namespace {

constexpr uint64_t kThousand = 1000;
constexpr uint64_t kLakh = 100000;
constexpr uint64_t kMillion = 1000000;
constexpr uint64_t kCrore = 10000000;
constexpr uint64_t kBillion = 1000000000;
constexpr uint64_t kWordsLimit = 1000000000000;  // 10^12: from here on, digit by digit

// Sets the lakh flag for one number and puts the old value back afterwards.
class LakhScope {
 public:
  LakhScope(bool& flag, bool value) : m_flag(flag), m_saved(flag) { m_flag = value; }
  ~LakhScope() { m_flag = m_saved; }
  LakhScope(const LakhScope&) = delete;
  LakhScope& operator=(const LakhScope&) = delete;

 private:
  bool& m_flag;
  bool m_saved;
};

}  // namespace

std::string TarnelPreformatterCpp::spellOutNumberInString(std::string number) {
  if (number.size() >= 2 && number.find('.') == number.size() - 1) number.pop_back();
  if (tts::IsPlainNumber(number)) return spellOutFractionInString(number);
  const int format = getNumberFormat(number);
  if (format == IndianGrouped || format == WesternGrouped) {
    std::string ungrouped = tts::dropCommas(number);
    // Without commas to drop, reading the same text again would never end
    // ("", "-", ".5" pass the grouping test but are no plain number).
    if (ungrouped == number) return spellOutDigitsInString(number);
    LakhScope scope(useLakh, format == IndianGrouped);
    return spellOutNumberInString(ungrouped);
  }
  return spellOutDigitsInString(number);
}

int TarnelPreformatterCpp::getNumberFormat(std::string number) {
  if (tts::IsWesternGroupedNumber(number)) return WesternGrouped;
  if (tts::IsIndianGroupedNumber(number)) return IndianGrouped;
  return Plain;
}

std::string TarnelPreformatterCpp::spellOutFractionInString(std::string number) {
  const size_t dot = number.find('.');
  if (dot == std::string::npos) return spellOutWholePart(number);
  while (!number.empty() && number.back() == '0') number.pop_back();
  const std::string whole = spellOutWholePart(number.substr(0, dot));
  const std::string fraction = spellOutDigitsInString(number.substr(dot + 1));
  if (fraction.empty()) return whole;
  return whole + " புள்ளி " + fraction;
}

// The whole part of a number as written (an optional sign, blanks, digits),
// read exactly rather than through a floating-point value, so that long digit
// strings keep their digits. Reading stops at the first other character.
std::string TarnelPreformatterCpp::spellOutWholePart(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size() && text[i] == '0') ++i;
  std::string digits;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits.push_back(text[i++]);
  // Beyond 18 digits the value may not fit 64 bits; it is read digit by
  // digit, as every value from 10^12 on is.
  if (digits.size() > 18) return spellOutDigitsInString(digits);
  const int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
  return spellOut(negative ? -magnitude : magnitude);
}

std::string TarnelPreformatterCpp::spellOut(int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text = spellOutMagnitude(magnitude);
  if (value < 0 && magnitude < kWordsLimit) text = "minus " + text;
  return text;
}

std::string TarnelPreformatterCpp::spellOutMagnitude(uint64_t magnitude) {
  if (magnitude >= kWordsLimit) return spellOutDigitsInString(std::to_string(magnitude));
  std::vector<std::string> words;
  tts::explode_string(numberToString(static_cast<int64_t>(magnitude)), words);
  correctTokens(words);
  std::string text = tts::implode_vector(mergeTokens(std::move(words)));
  // 2000, 3000 and 5000 have forms of their own.
  static const std::pair<std::string, std::string> kPrefixes[] = {
      {"இரண்டாயிர", "ஈராயிர"}, {"மூன்றாயிர", "மூவாயிர"}, {"ஐந்தாயிர", "ஐயாயிர"}};
  for (const auto& [from, to] : kPrefixes) {
    if (begins_with(text, from)) text = to + text.substr(from.size());
  }
  return text;
}

std::string TarnelPreformatterCpp::numberToString(int64_t value) {
  if (value < 0) return std::string();
  const uint64_t n = static_cast<uint64_t>(value);
  auto words = [this](uint64_t part) { return numberToString(static_cast<int64_t>(part)); };
  auto sep = [](uint64_t rest) { return rest != 0 ? " " : ""; };
  auto scale = [&](uint64_t unit, const char* name) {
    return words(n / unit) + name + sep(n % unit) + words(n % unit);
  };
  if (n < 20) return unitWords[n];
  if (n < 100) return tensWords[n / 10] + sep(n % 10) + unitWords[n % 10];
  if (n < 1000) return unitWords[n / 100] + " நூறு" + sep(n % 100) + words(n % 100);
  if (!useLakh) {
    if (n < kMillion) return scale(kThousand, " ஆயிரம்");
    if (n >= kBillion) return scale(kBillion, " பில்லியன்");
    return scale(kMillion, " மில்லியன்");
  }
  if (n < kLakh) return scale(kThousand, " ஆயிரம்");
  if (n >= kCrore) return scale(kCrore, " கோடி");
  return scale(kLakh, " லட்சம்");
}

int TarnelPreformatterCpp::getTokenType(std::string word) {
  if (get_index(unitWords, word) >= 0 || get_index(hundredPrefixes, word) >= 0) return Unit;
  if (get_index(tensWords, word) >= 0 || get_index(tensJoinWords, word) >= 0) return Ten;
  if (begins_with(word, "நூ")) return Hundred;
  if (begins_with(word, "ஆயிர")) return Thousand;
  if (begins_with(word, "லட்ச")) return Lakh;
  if (begins_with(word, "கோடி")) return Crore;
  if (begins_with(word, "மில்லி")) return Million;
  if (begins_with(word, "பில்லி")) return Billion;
  return Other;
}

// Rewrites words into the forms they take before the next word: "மூன்று"
// before "நூறு" becomes "முந்", "இருபது" before a unit "இருபத்து",
// "ஆயிரம்" before more words "ஆயிரத்து". Every word is judged by the types
// of the words as given (a rewritten word still counts with its old type).
void TarnelPreformatterCpp::correctTokens(std::vector<std::string>& words) {
  std::vector<int> types;
  types.reserve(words.size());
  for (const std::string& word : words) types.push_back(getTokenType(word));
  for (size_t i = words.size(); i-- > 0;) {
    std::string& word = words[i];
    const int e = types[i];
    const int d = i + 1 < words.size() ? types[i + 1] : Other;
    if (i + 1 == words.size() && e == Unit) continue;
    if (e == Unit && d == Hundred) {
      const int64_t index = get_index(unitWords, word);
      if (index >= 0 && index < static_cast<int64_t>(hundredPrefixes.size())) word = hundredPrefixes[index];
    } else if ((e == Ten || e == Hundred) && (d == Unit || d == Ten)) {
      if (ends_with(word, "து")) {
        word = word.substr(0, word.size() - std::string("து").size()) + "த்து";
      } else if (ends_with(word, "று")) {
        word = word.substr(0, word.size() - std::string("று").size()) + "ற்று";
      }
    } else if ((e == Thousand || e == Lakh || e == Crore) && d != Other) {
      if (word == "ஆயிரம்") {
        word = "ஆயிரத்து";
      } else if (word == "லட்சம்") {
        word = "லட்சத்து";
      } else if (word == "கோடி") {
        word = "கோடியே";
      }
    }
  }
}

}  // namespace velmor::tts
