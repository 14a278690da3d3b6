// Brahmi, Vatteluttu and Latin conversion of Tamil text.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ime/engine/ScriptConverter.h"

namespace velmor::enginetest {
namespace {

using engine::ScriptConverter;

// This form returns a string object, so there is nothing to free, unlike with convert.
std::u16string Converted(const std::u16string& text, TargetScript script) {
  return ScriptConverter::convertToString(text, script);
}

// Copies the text at once, because the pointer leads to a buffer that the thread's next conversion
// reuses. A null answer becomes a marker, so that it can be told from an empty transliteration.
std::wstring Latin(const std::wstring& text) {
  const wchar_t* out = ScriptConverter::convertToTranslit(text.c_str());
  return out ? std::wstring(out) : std::wstring(L"(null)");
}

TEST(ScriptConverter, TamilToBrahmiAsSurrogatePairs) {
  char16_t* brahmi = ScriptConverter::convert(u"தமிழ்", TARGET_SCRIPT_BRAHMI);
  ASSERT_NE(brahmi, nullptr);
  // Five Tamil units become ten: த is U+11022, and 0x1022 above 0x10000 splits into 4 for the high
  // half (D804) and 0x22 for the low half (DC22).
  const std::u16string expected = {0xD804, 0xDC22, 0xD804, 0xDC2B, 0xD804, 0xDC3A, 0xD804, 0xDC35, 0xD804, 0xDC70};
  EXPECT_EQ(std::u16string(brahmi), expected);
  // The result of convert belongs to the caller and is released through freeString, which also
  // takes null, as the end of this test shows.
  ScriptConverter::freeString(brahmi);

  EXPECT_EQ(Converted(u"௧௯", TARGET_SCRIPT_BRAHMI), (std::u16string{0xD804, 0xDC67, 0xD804, 0xDC6F}));
  // Characters without a Brahmi form are left out: the aytham, Latin letters,
  // and both halves of an emoji's surrogate pair.
  EXPECT_EQ(Converted(u"ஃa😀", TARGET_SCRIPT_BRAHMI), u"");
  EXPECT_EQ(Converted(u"அ😀", TARGET_SCRIPT_BRAHMI), (std::u16string{0xD804, 0xDC05}));
  // The cast picks the UTF-16 overload; a bare nullptr would fit the wide one equally well and not
  // compile.
  EXPECT_EQ(ScriptConverter::convert(static_cast<const char16_t*>(nullptr), TARGET_SCRIPT_BRAHMI), nullptr);
  ScriptConverter::freeString(nullptr);
}

TEST(ScriptConverter, TableSizes) {
  EXPECT_EQ(ScriptConverter::tamilToBrahmiMap().size(), 57u);
  EXPECT_EQ(ScriptConverter::tamilToVatteluttuMap().size(), 4u);
  EXPECT_EQ(ScriptConverter::tamilToTranslitMap().size(), 47u);
  // Each value needs a surrogate pair, which the tests of converted text count on.
  for (const auto& [tamil, brahmi] : ScriptConverter::tamilToBrahmiMap()) EXPECT_GT(brahmi, 0xFFFFu);
}

TEST(ScriptConverter, Vatteluttu) {
  EXPECT_EQ(Converted(u"அஆ", TARGET_SCRIPT_VATTELUTTU), (std::u16string{0xD807, 0xDFC1, 0xD807, 0xDFC2}));
  EXPECT_EQ(Converted(u"இஈ", 7), (std::u16string{0xD807, 0xDFC3, 0xD807, 0xDFC4}));  // any other script
  // The table has just four entries, so a consonant is left out and the answer is empty text, not
  // null.
  EXPECT_EQ(Converted(u"க", TARGET_SCRIPT_VATTELUTTU), u"");
}

// A pulli takes the inherent "a" away and a vowel sign replaces it: ஸ்ரீ is s, then r with ī,
// giving "srī". Characters without a Latin form are dropped.
TEST(ScriptConverter, Transliteration) {
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"தமிழ்", L"tamiḻ"}, {L"வணக்கம்", L"vaṇakkam"}, {L"கை", L"kai"},   {L"ஔ", L"au"}, {L"க", L"ka"},
      {L"க்", L"k"},        {L"கௌ", L"kau"},         {L"ஐயா", L"aiyā"}, {L"ஃ", L""},   {L"abc", L""},
      {L"", L""},          {L"ஸ்ரீ", L"srī"},         {L"ஷ", L"ṣa"},     {L"ஶ", L"śa"},
  };
  for (const auto& [tamil, latin] : cases) EXPECT_EQ(Latin(tamil), latin);
}

TEST(ScriptConverter, TransliterationTable) {
  // Every consonant takes the inherent "a"; every vowel sign replaces it.
  const std::wstring consonants = L"கசடதபறயரலவழளஙஞணநமனஜஹஶஷஸ";
  const std::vector<std::wstring> letters = {L"k", L"c", L"ṭ", L"t", L"p", L"ṟ", L"y", L"r", L"l", L"v", L"ḻ", L"ḷ",
                                             L"ṅ", L"ñ", L"ṇ", L"n", L"m", L"ṉ", L"j", L"h", L"ś", L"ṣ", L"s"};
  // The loop indexes both lists by the same position, so they must be equally long.
  ASSERT_EQ(consonants.size(), letters.size());
  for (size_t i = 0; i < consonants.size(); ++i) {
    EXPECT_EQ(Latin(consonants.substr(i, 1)), letters[i] + L"a");
    EXPECT_EQ(Latin(consonants.substr(i, 1) + L"்"), letters[i]);
  }
  const std::wstring vowels = L"அஆஇஈஉஊஎஏஐஒஓஔ";
  const std::vector<std::wstring> vowelLatin = {L"a", L"ā", L"i",  L"ī", L"u", L"ū",
                                                L"e", L"ē", L"ai", L"o", L"ō", L"au"};
  for (size_t i = 0; i < vowels.size(); ++i) EXPECT_EQ(Latin(vowels.substr(i, 1)), vowelLatin[i]);
  // Each sign has to be a single code point here. Should an editor split ொ, ோ or ௌ into two parts,
  // the one-unit substrings below would no longer line up with the list.
  const std::wstring signs = L"ாிீுூெேைொோௌ";
  const std::vector<std::wstring> signLatin = {L"ā", L"i", L"ī", L"u", L"ū", L"e", L"ē", L"ai", L"o", L"ō", L"au"};
  for (size_t i = 0; i < signs.size(); ++i) EXPECT_EQ(Latin(L"ப" + signs.substr(i, 1)), L"p" + signLatin[i]);
}

// The limit is on the length of the input: 29 units pass, each க giving the two letters "ka", and
// 30 give null rather than a shortened text.
TEST(ScriptConverter, TransliterationLengthLimit) {
  const std::wstring longest(29, L'க');
  EXPECT_EQ(Latin(longest).size(), 58u);
  EXPECT_EQ(Latin(std::wstring(30, L'க')), L"(null)");
  std::wstring mixed;
  for (int i = 0; i < 14; ++i) mixed += L"கை";
  mixed += L"ஐ";
  // 14 pairs and one vowel are 29 units, again the longest input; they give 14 times "kai" and one
  // "ai", 44 letters.
  EXPECT_EQ(Latin(mixed).size(), 14u * 3 + 2);
  EXPECT_EQ(ScriptConverter::convertToTranslit(nullptr), nullptr);
  // The wide form of convert transliterates; other scripts take UTF-16 text.
  EXPECT_EQ(std::wstring(ScriptConverter::convert(L"கை", TARGET_SCRIPT_LATIN)), L"kai");
  // The wide overload has no Brahmi output and answers null.
  EXPECT_EQ(ScriptConverter::convert(L"கை", TARGET_SCRIPT_BRAHMI), nullptr);
  // The UTF-16 form answers newly allocated text for the transliteration too.
  EXPECT_EQ(Converted(u"தமிழ்", TARGET_SCRIPT_LATIN), u"tamiḻ");
  EXPECT_EQ(ScriptConverter::convert(std::u16string(30, u'க').c_str(), TARGET_SCRIPT_LATIN), nullptr);
}

// The first pointer is read only after the other thread has converted its word, so a buffer shared
// by both would show that word here. The join comes before either text is read.
TEST(ScriptConverter, EachThreadHasItsOwnBuffer) {
  const wchar_t* mine = ScriptConverter::convertToTranslit(L"கை");
  std::wstring theirs;
  std::thread other([&] { theirs = ScriptConverter::convertToTranslit(L"தமிழ்"); });
  other.join();
  EXPECT_EQ(std::wstring(mine), L"kai");
  EXPECT_EQ(theirs, L"tamiḻ");
}

}  // namespace
}  // namespace velmor::enginetest
