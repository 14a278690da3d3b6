// The hand-written scanners must find exactly what the regular expressions
// they stand for find; this compares them with the standard library's
// ECMAScript engine on many short generated texts.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "apps/reader/tts/NumberShapes.h"
#include "apps/reader/tts/TextScanners.h"

namespace velmor::tts {

namespace {

using namespace velmor::tts;

// Makes 4000 texts of 0 to 14 characters, the empty text among the possible ones. A character
// repeated in the alphabet is drawn more often, which is how callers steer texts towards near
// matches. The fixed seed repeats the same texts on each run with the same library. The alphabet
// must not be empty, or size() - 1 wraps around.
std::vector<std::wstring> Texts(std::wstring_view alphabet, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> length(0, 14);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::vector<std::wstring> texts;
  for (int i = 0; i < 4000; ++i) {
    std::wstring text;
    for (size_t n = length(random); n > 0; --n) text.push_back(alphabet[pick(random)]);
    texts.push_back(text);
  }
  return texts;
}

// The scanner's match starts, ends its number (the pattern's first group)
// and ends where the pattern's match does.
void ExpectSameQuantity(const std::wsmatch& m, const QuantityMatch& mine) {
  EXPECT_EQ(static_cast<size_t>(m.position(0)), mine.begin);
  // Group 1 opens the pattern, so its length counted from the match start gives the number's end.
  EXPECT_EQ(static_cast<size_t>(m.position(0) + m.length(1)), mine.numberEnd);
  EXPECT_EQ(static_cast<size_t>(m.position(0) + m.length(0)), mine.end);
}

TEST(TextScanners, CurrencyAgreesWithItsPattern) {
  // Group 1 is the sign with its optional dot and space, so the amount begins where it ends. The
  // amount may be punctuation alone, and the sign gives back what the amount needs: in "Rs." the
  // sign is "Rs" and the amount is ".".
  const std::wregex search(L"(([௹$€£₨﷼₹¥৳] ?)|(RM ?)|(Rs\\.? ?))([0-9.,]+)");
  for (const std::wstring& text : Texts(L"௹$€£₨﷼₹¥৳RMRMsRs.., 0123x", 1)) {
    std::wsmatch m;
    const bool found = std::regex_search(text, m, search);
    const auto mine = FindCurrency(text);
    // Stops the test on a mismatch, because mine is dereferenced below.
    ASSERT_EQ(found, mine.has_value()) << text.size();
    if (found) {
      EXPECT_EQ(static_cast<size_t>(m.position(0)), mine->begin);
      EXPECT_EQ(static_cast<size_t>(m.position(0) + m.length(1)), mine->amountBegin);
      EXPECT_EQ(static_cast<size_t>(m.position(0) + m.length(0)), mine->end);
    }
    EXPECT_EQ(std::regex_match(text, search), IsWholeCurrency(text));
  }
  // Searching on from a position.
  const std::wstring text = L"x $5 y RM 6";
  const auto first = FindCurrency(text);
  ASSERT_TRUE(first);
  // The first match is "$5" at 2 to 4. Searching from 4 must give positions counted from the start
  // of the whole text, here 7 for "RM 6".
  const auto second = FindCurrency(text, first->end);
  ASSERT_TRUE(second);
  EXPECT_EQ(text.substr(second->begin, second->end - second->begin), L"RM 6");
}

TEST(TextScanners, TemperatureAndPercentageAgreeWithTheirPatterns) {
  // The whole-text form takes signs but only capital units, while the search form takes no signs
  // but either case. So "-5°C" is whole, yet the search starts at its 5, and "5°f" is found but is
  // not whole.
  const std::wregex whole(L"[0-9.+-]+°([FC])?");
  const std::wregex temperature(L"([0-9.]+)(°)([FCfc])?");
  const std::wregex percentage(L"([0-9.]+)(%)");
  for (const std::wstring& text : Texts(L"0123.+-°°FCfc%% x", 2)) {
    EXPECT_EQ(std::regex_match(text, whole), IsWholeTemperature(text));
    std::wsmatch m;
    const bool found = std::regex_search(text, m, temperature);
    const auto mine = FindTemperature(text);
    ASSERT_EQ(found, mine.has_value());
    if (found) {
      ExpectSameQuantity(m, *mine);
      // A temperature without a unit letter reports L'\0' as its unit.
      EXPECT_EQ(m[3].matched ? m.str(3)[0] : L'\0', mine->unit);
    }
    const bool foundPercent = std::regex_search(text, m, percentage);
    const auto minePercent = FindPercentage(text);
    ASSERT_EQ(foundPercent, minePercent.has_value());
    if (foundPercent) ExpectSameQuantity(m, *minePercent);
  }
}

TEST(TextScanners, DatesAgreeWithTheirPatterns) {
  // The order of the forms is part of the rule: the first form that matches anywhere wins, even
  // over an earlier match of a later form. In "01-02-03 2024-01-15" the date is the one at 9, not
  // the one at 0. Likewise "15/08/2024" keeps its full year, where the last form would stop at
  // "15/08/20".
  const std::wregex forms[] = {
      std::wregex(L"(20[0-9]{2})[./-]([0-9]{2})[./-]([0-9]{2})"),
      std::wregex(L"([0-9]{2})[./-]([0-9]{2})[./-](20[0-9]{2})"),
      std::wregex(L"([0-9]{2})[./-]([0-9]{2})[./-]([0-9]{2})"),
  };
  // The many 2s and 0s make years starting with 20 common; evenly drawn digits would seldom form
  // one.
  std::vector<std::wstring> texts = Texts(L"2020201-./-./x", 3);
  for (const std::wstring& text : Texts(L"0123456789-/.", 4)) texts.push_back(text);
  texts.push_back(L"on 2024-01-15");
  texts.push_back(L"15/08/2024");
  for (const std::wstring& text : texts) {
    const auto mine = FindDate(text);
    bool found = false;
    for (const std::wregex& form : forms) {
      std::wsmatch m;
      if (!std::regex_search(text, m, form)) continue;
      found = true;
      ASSERT_TRUE(mine);
      EXPECT_EQ(static_cast<size_t>(m.position(0)), mine->begin);
      EXPECT_EQ(static_cast<size_t>(m.position(0) + m.length(0)), mine->end);
      // The parts stay in the order written, so a date that starts with its day has the day in
      // parts[0].
      for (int k = 0; k < 3; ++k) EXPECT_EQ(m.str(k + 1), mine->parts[k]);
      break;
    }
    EXPECT_EQ(found, mine.has_value());
  }
}

TEST(TextScanners, NumberShapesAgreeWithTheirPatterns) {
  const std::regex plain(R"(([-+] ?)?[1-9]+([0-9]+)?(\.[0-9]+)?)");
  // Each piece of this pattern is optional, so the empty text, a lone "-" and ",123" all match,
  // while "1234" fails for want of a comma.
  const std::regex western(R"(([-+] ?)?([1-9][0-9]{0,2})?(,[0-9]{3})*(\.[0-9]+)?)");
  // A number is Indian if one of three forms fits. The first takes ungrouped digits or "1,00,000",
  // the second also a leading group of three as in "123,45,67,890", and the third a group of three
  // after the leading one, as in "1,234,56,78,901".
  const std::regex indian[] = {
      std::regex(R"(([-+] ?)?(?:[1-9][0-9]*|\d{1,2},(?:\d{2},)*\d{3})(?:\.\d+)?)"),
      std::regex(R"(([-+] ?)?([1-9][0-9]{0,2},)?\d{2},\d{2},\d{3}(\.[0-9]+)?)"),
      std::regex(R"(([-+] ?)?([1-9][0-9]?,)?\d{3},\d{2},\d{2},\d{3}(\.[0-9]+)?)"),
  };
  std::vector<std::string> texts;
  // Copying wide characters into a narrow string keeps their values only because this alphabet is
  // ASCII.
  for (const std::wstring& wide : Texts(L"0112233,,,,.-+ x", 6)) texts.emplace_back(wide.begin(), wide.end());
  // Comma-grouped numbers with groups of one to four digits.
  std::mt19937 random(7);
  // Sizes of one to four digits give both proper and broken groupings; coin adds the minus sign
  // and the ".5" to about a quarter of the texts each.
  std::uniform_int_distribution<int> groups(1, 5), size(1, 4), digit(0, 9), coin(0, 3);
  for (int i = 0; i < 4000; ++i) {
    std::string text = coin(random) == 0 ? "-" : "";
    for (int g = groups(random); g > 0; --g) {
      for (int d = size(random); d > 0; --d) text += static_cast<char>('0' + digit(random));
      if (g > 1) text += ',';
    }
    if (coin(random) == 0) text += ".5";
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    EXPECT_EQ(std::regex_match(text, plain), IsPlainNumber(text)) << text;
    EXPECT_EQ(std::regex_match(text, western), IsWesternGroupedNumber(text)) << text;
    bool isIndian = false;
    for (const std::regex& form : indian) isIndian = isIndian || std::regex_match(text, form);
    EXPECT_EQ(isIndian, IsIndianGroupedNumber(text)) << text;
  }
}

TEST(TextScanners, TokensAgreeWithTheirPattern) {
  // A token needs at least one ASCII letter or digit, with at most one opening character before
  // it. Thus "₹500", "(RM50)" and "30°C" are one token each, "Hello," keeps its comma, and the
  // lone "-" is none.
  const std::wregex token(
      L"[$€¥£₨௹﷼₹৳A-Za-z'\"\\[{(]?([A-Za-z0-9]+)"
      L"([A-Za-z0-9,./<>?;:\\[\\]{}!#$%^&*()_+\\-@'\"°]+)*"
      L"[A-Za-z'\"\\]})]?");
  // The backslash, |, ~, `, =, the Tamil letter, the space and the newline fit nowhere in the
  // pattern, so they separate tokens.
  std::vector<std::wstring> texts = Texts(L"aZ09 ,./<>?;:[]{}!#$%^&*()_+-@'\"°€₹\\|~`=அ\n", 5);
  texts.push_back(L"Hello, World - ₹500 (RM50) 30°C அ.ஆ x");
  for (const std::wstring& text : texts) {
    std::vector<std::pair<size_t, size_t>> expected, mine;
    for (std::wsregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it) {
      expected.emplace_back(it->position(0), it->position(0) + it->length(0));
    }
    size_t from = 0;
    while (auto m = FindToken(text, from)) {
      mine.emplace_back(m->begin, m->end);
      // Resumes at the end of the last token, as the regex iterator does; tokens are not empty, so
      // the loop advances.
      from = m->end;
    }
    EXPECT_EQ(expected, mine) << text.size();
  }
}

}  // namespace

}  // namespace velmor::tts
