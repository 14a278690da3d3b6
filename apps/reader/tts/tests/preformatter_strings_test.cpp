/*
 * These tests pin down the preformatter's string helpers by fixed examples. Strict decoding throws
 * on malformed UTF-8, while the lenient decoder puts a marker in place of each bad sequence. The
 * rest covers trimming, replacing, splitting, joining and searching, mostly at the edges: empty
 * input, duplicates and texts shorter than the affix.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "apps/reader/tts/PreformatterStrings.h"
#include "shared/text/StringConvert.h"

namespace velmor::tts {

using namespace velmor::tts;

TEST(PreformatterStrings, DecodesStrictUtf8) {
  EXPECT_EQ(string2wstring(""), L"");
  EXPECT_EQ(string2wstring("a\xE0\xAE\x85"), L"a\x0B85");
  EXPECT_EQ(string2wstring("\xF0\x9F\x98\x80"), std::wstring(1, wchar_t(0x1F600)));
  // In order: a byte UTF-8 never uses, an overlong zero, a cut-off sequence, a surrogate, a value
  // above U+10FFFF and a lone continuation byte.
  for (const char* bad : {"\xFF", "\xC0\x80", "\xE0\xAE", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
    EXPECT_THROW(string2wstring(bad), std::range_error) << bad;
  }
}

// The line clean-up reads lines with the shared lenient decoder.
TEST(PreformatterStrings, LenientDecodingMarksEachBadSequence) {
  // The literal is split because \xFF directly before b would be read as one longer hex escape.
  EXPECT_EQ(text::utf8ToWstring("a\xFF"
                                "b\xE0\xAE"
                                "c",
                                text::Utf8Decoding::Replacing),
            L"a\xFFFD"
            L"b\xFFFD"
            L"c");
  // Only the lead byte is replaced; 0x28 is no continuation byte, so it survives as "(".
  EXPECT_EQ(text::utf8ToWstring("\xC3\x28", text::Utf8Decoding::Replacing), L"\xFFFD(");
  EXPECT_EQ(text::utf8ToWstring("\xE0\xAE\x85", text::Utf8Decoding::Replacing), L"\x0B85");
}

TEST(PreformatterStrings, TrimAndReplace) {
  EXPECT_EQ(trim(L"  a b  ", L" "), L"a b");
  EXPECT_EQ(trim(L" \n \n", L" \n"), L"");
  EXPECT_EQ(trim(L"", L" "), L"");

  std::wstring text = L"a-b-c";
  EXPECT_TRUE(replace(text, L"-", L"+"));
  EXPECT_EQ(text, L"a+b-c");
  EXPECT_FALSE(replace(text, L"x", L"y"));

  text = L"aaa";
  replaceAll(text, L"a", L"aa");  // the replacement holds the searched text
  EXPECT_EQ(text, L"aaaaaa");
  // An empty search text must leave the string unchanged.
  replaceAll(text, L"", L"x");
  EXPECT_EQ(text, L"aaaaaa");
}

TEST(PreformatterStrings, WordsAndLists) {
  std::vector<std::string> words{"first"};
  // Words are appended, so "first" stays in front.
  explode_string("  one \t two\n three  ", words);
  EXPECT_EQ(words, (std::vector<std::string>{"first", "one", "two", "three"}));
  EXPECT_EQ(implode_vector({"one"}), "one");
  EXPECT_EQ(implode_vector({}), "");
  EXPECT_EQ(implode_vector({"a", "b", "c"}), "a b c");

  EXPECT_TRUE(begins_with("நூறு", "நூ"));
  EXPECT_TRUE(begins_with("x", ""));
  EXPECT_FALSE(begins_with("a", "ab"));
  EXPECT_TRUE(ends_with("இருபது", "து"));
  EXPECT_TRUE(ends_with("", ""));
  EXPECT_FALSE(ends_with("b", "ab"));

  EXPECT_EQ(get_index({"a", "b", "b"}, "b"), 1);
  EXPECT_EQ(get_index({"a"}, "c"), -1);
  EXPECT_EQ(dropCommas("1,00,000"), "100000");
}

}  // namespace velmor::tts
