/*
 * Pins down the Tamil text helpers on literal inputs: which words are valid, how characters are
 * classed, how a consonant pattern is formed, and how text is split and trimmed. The tests can run
 * in any order; the one piece of process state touched is the locale, which the splitting test
 * sets and puts back. Splitting and trimming don't agree on what a blank is: a no-break space
 * separates words but is not trimmed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "userdict/TamilText.h"

namespace velmor::userdict {

namespace {

TEST(TamilText, ValidWordRule) {
  const struct {
    const wchar_t* text;
    bool valid;
  } cases[] = {
      {L"", true},         {L"கா", true}, {L"க்ஷ", true}, {L"ஸ்ரீ", true},
      {L"அம்மா", true},     {L"ஃ", true},  {L"ா", false},  // a sign at the start
      {L"கிு", false},                                    // two signs in a row
      {L"க்ா", false},                                     // a sign after the pulli
      {L"அா", false},                                     // a sign after a vowel
      {L"ஃா", false},                                     // a sign after the aytham
      {L"க ", false},                                     // a blank
      {L"கa", false},                                     // a Latin letter
      {L"க\u0BD7", false},                                // the au length mark
      {L"க\u0BE7", false},                                // a Tamil digit
      {L"\u0B82", false},                                 // in the block but no letter
      {L"😀", false},
  };
  // The first character is printed as a number to identify a failing case; the empty text prints
  // 0, its terminator.
  for (const auto& c : cases) EXPECT_EQ(isValidTamilWord(c.text), c.valid) << static_cast<int>(c.text[0]);
}

TEST(TamilText, CharacterClasses) {
  // Both ends of the range count, assigned or not, so this class is wider than the letters a valid
  // word may hold: U+0B82 lies inside it and is still refused there.
  EXPECT_TRUE(isTamilCharacter(0x0B80));
  EXPECT_TRUE(isTamilCharacter(0x0BFF));
  EXPECT_FALSE(isTamilCharacter(0x0B7F));
  EXPECT_FALSE(isTamilCharacter(0x0C00));
  EXPECT_FALSE(isTamilCharacter(0x10B80));  // same low bits, other plane
  EXPECT_TRUE(isTamilCharacterOrSpace(L' '));
  EXPECT_FALSE(isTamilCharacterOrSpace(L'\t'));
  // Empty text passes even with spaces disallowed, since no character breaks the rule.
  EXPECT_TRUE(isAllTamil(L"", false));
  EXPECT_TRUE(isAllTamil(L"அம்மா அப்பா", true));
  EXPECT_FALSE(isAllTamil(L"அம்மா அப்பா", false));
  EXPECT_FALSE(isAllTamil(L"அம்மா\tஅப்பா", true));
  // The pulli counts as a vowel sign, but the au length mark does not.
  EXPECT_TRUE(isTamilVowelSign(u'\u0BCD'));
  EXPECT_FALSE(isTamilVowelSign(u'\u0BD7'));
  EXPECT_FALSE(isTamilVowelSign(u'\u0B95'));
}

TEST(TamilText, DisallowedOnlyWithBothSeparators) {
  EXPECT_FALSE(containsDisallowedChar(L"அ#ஆ"));
  EXPECT_FALSE(containsDisallowedChar(L"அ|ஆ"));
  EXPECT_TRUE(containsDisallowedChar(L"அ#ஆ|இ"));
  EXPECT_TRUE(containsDisallowedChar(L"|#"));
}

TEST(TamilText, ConsonantPattern) {
  // The pulli and the vowel sign drop out while the leading vowel letter stays: அ, ம, ், ம, ா
  // gives அமம.
  EXPECT_EQ(getConsonantPattern(u"அம்மா"), u"அமம");
  EXPECT_EQ(getConsonantPattern(u"கொடு"), u"கட");
  EXPECT_EQ(getConsonantPattern(u"அகம abc"), u"அகம abc");
  EXPECT_EQ(getConsonantPattern(u"\u0BBF"), u"");
  EXPECT_EQ(getConsonantPattern(u""), u"");
}

TEST(TamilText, SplitSentenceUsesTheFixedSeparatorTable) {
  using Words = std::vector<std::wstring>;
  EXPECT_EQ(splitSentence(L"  அ  ஆ  "), (Words{L"அ", L"ஆ"}));
  EXPECT_EQ(splitSentence(L""), Words{});
  EXPECT_EQ(splitSentence(L" \t\n "), Words{});
  EXPECT_EQ(splitSentence(L"அ\u00A0ஆ\u200Bஇ\u3000ஈ\tஉ"), (Words{L"அ", L"ஆ", L"இ", L"ஈ", L"உ"}));
  EXPECT_EQ(splitSentence(L"அ\u200Cஆ"), Words{L"அ\u200Cஆ"});  // a zero-width non-joiner joins
  // The result does not depend on the process's locale.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(splitSentence(L"அ\u2003ஆ"), (Words{L"அ", L"ஆ"}));
  // Reached even if the check above fails, because EXPECT carries on. The saved name must be a
  // copy, as a later setlocale call may overwrite the string returned earlier.
  std::setlocale(LC_ALL, before.c_str());
}

TEST(TamilText, SpaceCharacters) {
  for (wchar_t c : {0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0xA0, 0x2002, 0x2003, 0x2009, 0x200A, 0x200B, 0x3000})
    EXPECT_TRUE(isSpaceCharacter(c)) << std::hex << static_cast<int>(c);
  // The zero-width joiners and U+FEFF must not count as spaces, or splitting would cut words at
  // them.
  for (wchar_t c : {0x41, 0x0B95, 0x200C, 0x200D, 0xFEFF, 0x00})
    EXPECT_FALSE(isSpaceCharacter(c)) << std::hex << static_cast<int>(c);
}

TEST(TamilText, TrimWhitespace) {
  EXPECT_EQ(trimWhitespace(L"\t அ \r\n"), L"அ");
  EXPECT_EQ(trimWhitespace(L"\u00A0அ\u00A0"), L"\u00A0அ\u00A0");
  EXPECT_EQ(trimWhitespace(L" \t\r\n"), L"");
  EXPECT_EQ(trimWhitespace(L""), L"");
  EXPECT_EQ(trimWhitespace(L" அ ஆ "), L"அ ஆ");
}

}  // namespace

}  // namespace velmor::userdict
