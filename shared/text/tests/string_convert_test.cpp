/*
 * Holds the converters to fixed code points, bytes and error texts. Valid text goes through a
 * table in which each row gives the same text in three forms, and ill-formed text must make the
 * strict converters throw. The lenient and lead-byte decoders get similar broken input and must
 * give a definite result instead. The scrambler is checked last, as its own inverse.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "shared/text/StringConvert.h"

namespace velmor::text {

namespace {

// Returns the message of the std::exception that f throws. The exception's type is lost here, so
// tests that care about it add EXPECT_THROW. A call that does not throw gives "(no error)", which
// then fails the comparison with a readable text.
template <typename F>
std::string ErrorText(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(StringConvert, EmptyInputsGiveEmptyResults) {
  EXPECT_EQ(wstringToU16string(L""), u"");
  EXPECT_EQ(u16stringToWstring(u""), L"");
  EXPECT_EQ(utf8ToUtf16(""), u"");
  EXPECT_EQ(wstring_to_string(L""), "");
  EXPECT_EQ(obfuscate(""), "");
  EXPECT_EQ(deobfuscate(""), "");
}

TEST(StringConvert, SameTextInAllThreeForms) {
  // The last row sits on the edges where the UTF-8 length changes: U+007F/U+0080, U+07FF/U+0800
  // and U+FFFF/U+10000, then the highest code point. In UTF-16, U+10000 is D800 DC00 and U+10FFFF
  // is DBFF DFFF. The literals with "a" are split because a hexadecimal escape takes in every
  // hexadecimal digit that follows it.
  struct Case {
    std::wstring wide;
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {L"\x0B95\x0BCD", u"\x0B95\x0BCD", "\xE0\xAE\x95\xE0\xAF\x8D"},
      {L"\x1F600", {char16_t(0xD83D), char16_t(0xDE00)}, "\xF0\x9F\x98\x80"},
      {L"\xFEFF"
       L"a",
       u"\xFEFF"
       u"a",
       "\xEF\xBB\xBF"
       "a"},
      {L"A\x7F\x80\x7FF\x800\xFFFF\x10000\x10FFFF",
       {u'A', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF},
       "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wstringToU16string(c.wide), c.utf16);
    EXPECT_EQ(u16stringToWstring(c.utf16), c.wide);
    EXPECT_EQ(wstring_to_string(c.wide), c.utf8);
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(utf8ToWstring(c.utf8), c.wide);
  }
}

TEST(StringConvert, InvalidWideElements) {
  // The first and the last surrogate, and the first value above U+10FFFF, which fits only in a
  // wchar_t wider than 16 bits.
  for (wchar_t bad : {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000)}) {
    const std::wstring text(1, bad);
    EXPECT_EQ(ErrorText([&] { wstringToU16string(text); }),
              "Failed to convert wstring to u16string: wstring_convert: to_bytes error");
    EXPECT_THROW(wstring_to_string(text), std::range_error);
    EXPECT_EQ(ErrorText([&] { wstring_to_string(text); }), "wstring_convert: to_bytes error");
  }
}

TEST(StringConvert, UnpairedSurrogatesInUtf16) {
  const std::u16string cases[] = {
      {char16_t(0x0B95), char16_t(0xD83D)},  // high surrogate at the very end
      {char16_t(0xDE00), u'a'},              // low surrogate alone
      {char16_t(0xD83D), u'a'},              // high surrogate followed by no low one
  };
  for (const auto& text : cases) {
    const std::string error = ErrorText([&] { u16stringToWstring(text); });
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(error.rfind("Failed to convert u16string to wstring: ", 0), 0u) << error;
    EXPECT_THROW(utf16ToUtf8(text), std::range_error);
  }
}

TEST(StringConvert, MalformedUtf8) {
  // Read without checks, C0 80 and E0 80 80 would both give U+0000, ED A0 80 would give U+D800 and
  // F4 90 80 80 would give U+110000.
  const std::string cases[] = {
      "\xE0\xAE",          // cut short
      "\xC0\x80",          // overlong
      "\xE0\x80\x80",      // overlong three-byte form
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\x80",              // stray continuation byte
      "\xFF",
      "a\xF0\x9F\x98",  // four-byte form cut short
  };
  for (const auto& bytes : cases) {
    EXPECT_EQ(ErrorText([&] { utf8ToUtf16(bytes); }), "wstring_convert: from_bytes error");
    EXPECT_THROW(utf8ToWstring(bytes), std::range_error);
  }
}

TEST(StringConvert, LenientFormsReplaceWhatIsIllFormed) {
  // E0 announces three bytes but only AE follows, so the two together become one U+FFFD and "b" is
  // kept. The literal is split because "b" would otherwise be read as part of the escape.
  EXPECT_EQ(utf8ToWstring("a\xE0\xAE"
                          "b",
                          Utf8Decoding::Replacing),
            L"a\xFFFD"
            L"b");  // cut short
  EXPECT_EQ(utf8ToWstring("\xC0\x80x", Utf8Decoding::Replacing),
            L"\xFFFD"
            L"x");  // overlong: lead and its continuation byte
  EXPECT_EQ(utf8ToWstring("\xE0\xAE\x95", Utf8Decoding::Replacing), L"\x0B95");  // well formed stays
  // EF BF BD is U+FFFD in UTF-8.
  EXPECT_EQ(utf16ToUtf8Lenient(std::u16string{u'a', char16_t(0xD83D)}), "a\xEF\xBF\xBD");
  EXPECT_EQ(utf16ToUtf8Lenient(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8ToUtf16Lenient("a\xE0\xAE"
                               "b"),
            u"a\xFFFD"
            u"b");
  // The three bytes would spell U+D83D; they are replaced as one sequence, not byte by byte.
  EXPECT_EQ(utf8ToUtf16Lenient("\xED\xA0\xBD"), u"\xFFFD");  // an encoded surrogate
  // Byte-order marks and noncharacters are text like any other, wherever they stand.
  EXPECT_EQ(utf8ToUtf16Lenient("\xEF\xBB\xBF\xEF\xBF\xBE\xF0\x9F\x98\x80"), u"\xFEFF\xFFFE\xD83D\xDE00");
}

// The word extraction's reading of documents: by the lead byte alone.
TEST(StringConvert, DecodingByTheLeadByteNeverFails) {
  // In the row C3 41 the second byte gives only its low six bits: 0x41 & 0x3F is 0x01, and with
  // 0x03 << 6 = 0xC0 the result is U+00C1.
  const struct {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"\xE0\xAE\x95", L"\u0B95"},
      {"A", L"A"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
      {"\xE0", L"\u00E0"},              // a lead byte cut short stands for itself
      {"a\xE0\xAE", L"a\u00E0\u00AE"},  // so does each byte after it
      {"\xFF", L"\u00FF"},              // not a lead byte
      {"\xC3\x41", std::wstring(1, static_cast<wchar_t>((0x03 << 6) | 0x01))},  // no continuation check
      {"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToWstring(c.bytes, Utf8Decoding::ByLeadByte), c.text) << c.bytes;
}

TEST(Scrambler, TwiceGivesBackTheArgument) {
  // The length of 6 counts the zero byte at index 2, which would otherwise end the string.
  const std::string key("ab\0cd\xff", 6);
  const std::string once = obfuscate(key);
  EXPECT_EQ(once.size(), key.size());
  EXPECT_NE(once, key);
  EXPECT_EQ(deobfuscate(once), key);
  EXPECT_EQ(obfuscate(once), key);
  // A zero byte XORed with the mask is the mask itself.
  EXPECT_EQ(static_cast<unsigned char>(once[2]), kScrambleMask);
}

}  // namespace

}  // namespace velmor::text
