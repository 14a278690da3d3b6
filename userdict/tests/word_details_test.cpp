/*
 * Checks how parseWordDetails splits one display text, laid out as word, '#', annotation, '|',
 * shortcut, into its three parts, with an empty annotation or shortcut read as none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "userdict/WordDetails.h"

namespace velmor::userdict {

namespace {

TEST(ParseWordDetails, SplitsDisplayTexts) {
  const std::optional<std::wstring> none;
  // The word ends at the '#' if there is one, otherwise at the bar: a|b#c gives the word a|b,
  // while its shortcut still starts after the bar.
  const struct {
    const wchar_t* text;
    std::wstring word;
    std::optional<std::wstring> annotation;
    std::optional<std::wstring> shortcut;
  } cases[] = {
      {L"அம்மா", L"அம்மா", none, none},
      {L"அம்மா|", L"அம்மா", none, none},
      {L"அம்மா|அ", L"அம்மா", none, L"அ"},
      {L"அம்மா#x|", L"அம்மா", L"x", none},
      {L"அம்மா#mother|அ", L"அம்மா", L"mother", L"அ"},
      {L"அம்மா#mother", L"அம்மா", L"mother", none},  // an annotation row
      {L"அம்மா#", L"அம்மா", none, none},
      {L"a|b#c", L"a|b", L"c", L"b#c"},  // the bar before the '#'
      {L"", L"", none, none},
      {L"#|", L"", none, none},
  };
  for (const auto& c : cases) {
    const WordDetailsCpp details = parseWordDetails(c.text);
    EXPECT_EQ(details.word, c.word);
    EXPECT_EQ(details.annotation, c.annotation);
    EXPECT_EQ(details.shortcut, c.shortcut);
  }
}

}  // namespace

}  // namespace velmor::userdict
