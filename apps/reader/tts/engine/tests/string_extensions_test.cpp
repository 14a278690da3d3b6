/*
 * Checks, from one table, the two tests that sort text by script: whether it holds just Tamil and
 * accepted marks, and whether it holds a Latin letter.
 */
#include <gtest/gtest.h>

#include <string>

#include "apps/reader/tts/engine/StringExtensions.h"

namespace velmor::tts {

namespace {

TEST(StringExtensions, RoutingOfSegments) {
  // The flags are not opposites: a slash, a line break, Cyrillic or an empty text gives false for
  // both. U+00D7 and U+00F7 sit between accented letters, so a plain range from U+00C0 to U+00FF
  // would wrongly count them as Latin.
  const struct {
    std::wstring text;
    bool onlyTamil;
    bool latin;
  } cases[] = {
      {L"அகம் காசு", true, false},
      {L"அகம், காசு.", true, false},
      {L"இரண்டு 25 % - @ # ( ) [ ] { } ? ! ; : \" ' ` ~ * _ = + \\ | ^", true, false},
      {L"\u201Cஅகம்\u201D \u2018அ\u2019 \u201B\u201F \u2032\u2033 \u00B4\u02DD \u00AD\u2011\u2014\u2012 "
       L"\u275B\u275C\u275D\u275E",
       true, false},
      {L"\u0B83\u0BD7", true, false},  // both ends of the Tamil range
      {L"", false, false},
      {L"அகம்/காசு", false, false},
      {L"அகம் & காசு", false, false},
      {L"அகம் <காசு>", false, false},
      {L"$5", false, false},
      {L"அகம்\nகாசு", false, false},
      {L"அகம்\tகாசு", false, false},
      {L"௧௨", false, false},  // Tamil digits are read as numbers first
      {L"\u0B82", false, false},
      {L"Hello", false, true},
      {L"அகம் Z", false, true},
      {L"café", false, true},
      {L"\u00C0\u00D6\u00D8\u00F6\u00F8\u00FF", false, true},
      {L"\u00D7\u00F7", false, false},  // × and ÷ are no letters
      {L"Привет", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringExtensions::hasOnlyTamilForTTS(c.text), c.onlyTamil) << static_cast<int>(c.text.size());
    EXPECT_EQ(StringExtensions::hasLatin(c.text), c.latin) << static_cast<int>(c.text.size());
  }
}

}  // namespace

}  // namespace velmor::tts
