// The engine: the syllable look-up, the translated-key sets, the small
// predicates, layout changes, unknown layouts, the output bound, the Option
// layer and the trace lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/keymap/KeyMapTables.h"
#include "ime/keymap/KivraKeyMap.h"
#include "ime/keymap/tests/text_helpers.h"
#include "testing/captured_log.h"

namespace velmor::keymap {
namespace {

using testing::Utf8;

class KeyMapTest : public ::testing::Test {
 protected:
  KivraKeyMap m_keyMap;  // a fresh key map for each test
};

// Row 0 reads the same vowels as row 'a'. A code that names no cell, or a cell the table leaves
// blank, gives an empty text: 'W' is filled in columns "a" and "q" only, so column 'i' is blank,
// and '^' has no sign to show in column "a".
TEST_F(KeyMapTest, GetCompoundStringCases) {
  struct Case {
    char row, column;
    const char* text;
  };
  const Case cases[] = {
      {0, 'a', "அ"},    {'a', 'a', "அ"},  {0, 'X', "ஐ"},   {0, 'q', "ஃ"},          {'k', 'q', "க்"},
      {'x', 'a', "க்ஷ"}, {'W', 'a', "ஸ்ரீ"}, {'W', 'i', ""},  {'9', 'q', "க்\u200Cஷ்"}, {'4', 'q', "ன்ற்"},
      {'4', 'a', ""},   {'^', 'a', ""},   {'^', 'U', "ூ"}, {'H', 'a', "ஶ"},        {'k', 0, ""},  // column 0
      {'?', 'a', ""},                                                                             // unknown row
      {'k', 'Z', ""},                                                                             // unknown column
      {'*', 'q', ""},  // the filler names no row
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(GetCompoundString(c.row, c.column)), c.text) << c.row << c.column;
  // The cell itself, read-only: a later look-up leaves an earlier answer as
  // it was (no key map shares a buffer with another).
  const char32_t* first = GetCompoundString('k', 'a');
  EXPECT_EQ(Utf8(GetCompoundString('c', 'a')), "ச");
  EXPECT_EQ(Utf8(first), "க");
}

// 'a' and 'Z' are samples for the letters; the other characters are listed one by one. A mapped
// key need not stand in a key row: layout 9 maps the digits, though no key row of kTnTypewriter
// holds one. Layout 7 lists q and Q as unmapped, the two letters its rows lack. For layouts 6, 11
// and -1 the mapped list is empty, so only the second loop tests anything.
TEST_F(KeyMapTest, IsKeyMappedExCases) {
  struct Case {
    int layout;
    const char* mapped;
    const char* unmapped;
  };
  const Case cases[] = {
      {0, "aZqQ$-=\\", "1`~^*;',./[]!@#%&()_+{}|:\"<>?"},
      {1, "aZ$:\"[];'/^", "1`~*,.-=!@#%&()_+{}|<>?\\"},
      {2, "aZ{<>[];'/", "1`~$^*,.-=!@#%&()_+}|:\"?\\"},
      {7, "aZ;[/']`~", "qQ1$^*,.-=!@#%&()_+{}|:\"<>?\\"},
      {8, "aZ`_=+[]{}\\;,/<>@#$%^&~|", "1*.-!()\"':?"},
      {3, "aZ!@#$^_{}[]|\\;:'\"<>`~", ",./?0123456789-=%&*()+"},
      {4, "aZ#$%^&*_+[]{}|;:'\"<>/`~-", ",.?0123456789=!@()\\"},
      {5, "aZ#$%^&*_+[]{}|;:'\"<>/`~-", ",.?0123456789=!@()\\"},
      {9, "aZ!@#$%^*_[]{}\\;:'\",.<>/?`~-0123456789", "&()=+|"},
      {10, "aZ~`_{}[]:;'\"<>/", ",.?\\|0123456789-=!@#$%^&*()+"},
      {6, "", "aZ1$"},
      {11, "", "aZ1$"},
      {-1, "", "aZ1$"},
  };
  for (const Case& c : cases) {
    for (const char* k = c.mapped; *k; ++k) EXPECT_TRUE(IsKeyMappedEx(*k, c.layout)) << c.layout << " " << *k;
    for (const char* k = c.unmapped; *k; ++k) EXPECT_FALSE(IsKeyMappedEx(*k, c.layout)) << c.layout << " " << *k;
  }
  // Outside printable ASCII nothing is translated, in any layout.
  for (int layout = 0; layout <= 10; ++layout)
    for (std::int32_t ch : {0, 8, 9, 13, 32, 127, 0xB4, 0x0B95, -5})
      EXPECT_FALSE(IsKeyMappedEx(ch, layout)) << layout << " " << ch;
  // The sets behind it are tested after upper-casing.
  EXPECT_TRUE(IsKeyMapped('A', 0, false));
  // The last argument chooses between two sets of a layout: 'A' is in the false set alone for
  // layout 0, in the true set alone for layout 2, and in both for layout 8.
  EXPECT_FALSE(IsKeyMapped('A', 0, true));
  EXPECT_TRUE(IsKeyMapped('A', 2, true));
  EXPECT_FALSE(IsKeyMapped('A', 2, false));
  EXPECT_TRUE(IsKeyMapped('A', 8, true) && IsKeyMapped('A', 8, false));
  // IsKeyMapped does not fold case itself, so a caller that passes 'a' gets false where 'A' gives
  // true.
  EXPECT_FALSE(IsKeyMapped('a', 0, false));
}

// Only signs drawn wholly to the left of the consonant, such as ெ and ை, count as LEFT_SIGN; the
// two-part ொ is a VOWEL_KEY like ா, and so is the pulli. ஃ, the au length mark and U+200B fall
// into FRESH_SEQ together with Latin letters.
TEST_F(KeyMapTest, CharacterClasses) {
  struct Case {
    char32_t ch;
    std::int32_t prevKeyType;
  };
  const Case cases[] = {
      {U'அ', VOWEL_KEY}, {U'ஊ', VOWEL_KEY},   {U'எ', VOWEL_KEY},   {U'ஔ', VOWEL_KEY},
      {U'ஃ', FRESH_SEQ}, {U'க', FIRST_CONSO}, {U'ஶ', FIRST_CONSO}, {U'ஷ', FIRST_CONSO},
      {U'ெ', LEFT_SIGN}, {U'ை', LEFT_SIGN},   {U'ா', VOWEL_KEY},   {U'ொ', VOWEL_KEY},
      {U'்', VOWEL_KEY},  {U'ௗ', FRESH_SEQ},   {U'a', FRESH_SEQ},   {0x200B, FRESH_SEQ},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrevKeyTypeFromLastChar(c.ch), c.prevKeyType) << std::hex << static_cast<std::uint32_t>(c.ch);

  // Scans the whole Tamil block, so a letter wrongly accepted is noticed as well as one that is
  // missing. The 23 equals the number of rows in kConsonants of the syllable table; a consonant
  // added there needs this count changed too.
  int consonants = 0;
  for (char32_t ch = 0x0B80; ch <= 0x0BFF; ++ch) consonants += IsConsonant(ch) ? 1 : 0;
  EXPECT_EQ(consonants, 23);
  // 0x0CB1 has the same low byte as ற (0x0BB1), so a check that looked at the low byte alone would
  // fail here.
  EXPECT_FALSE(IsConsonant(0x0BB1 + 0x100));
  EXPECT_EQ(ConsonantRowCode(U'க'), 'k');
  EXPECT_EQ(ConsonantRowCode(U'ஶ'), 'H');
  EXPECT_EQ(ConsonantRowCode(U'ன'), 'n');
  EXPECT_EQ(ConsonantRowCode(U'அ'), 0);

  EXPECT_TRUE(IsVowelSign(U'்') && IsVowelSign(U'ா') && IsVowelSign(U'ை'));
  // 0x0BC3 and 0x0BC9 are gaps between the signs, which a plain range test from ா to the pulli
  // would let through. The au length mark is no vowel sign here either; IsDependentSign adds it
  // separately.
  EXPECT_FALSE(IsVowelSign(0x0BC3) || IsVowelSign(0x0BC9) || IsVowelSign(U'ௗ'));
  EXPECT_TRUE(IsTwoPartVowelSign(U'ௌ') && !IsTwoPartVowelSign(U'ெ'));
  EXPECT_EQ(LeftVowelSignFor(U'ொ'), U'ெ');
  EXPECT_EQ(LeftVowelSignFor(U'ோ'), U'ே');
  EXPECT_EQ(LeftVowelSignFor(U'ௌ'), U'ெ');
  EXPECT_EQ(LeftVowelSignFor(U'ா'), 0u);
}

TEST_F(KeyMapTest, LayoutChangesResetTheSequenceButNotTheAutoPulliSwitch) {
  EXPECT_EQ(m_keyMap.GetKeyboardLayout(), 0);
  EXPECT_TRUE(m_keyMap.state().autoPulli);
  char32_t out[kKeyOutputSize];
  m_keyMap.SetKeyboardLayout(1);
  m_keyMap.DisableAutoPulli();
  // 'h' is position 13 of C1Keys in layout 1, and C1Codes holds 'k' there, hence the lastConsoChar
  // expected below. The key also moves the state off its starting values, without which the reset
  // checks would prove nothing.
  m_keyMap.GetCharStringForKey('h', 0, out);
  EXPECT_EQ(m_keyMap.state().prevKeyType, FIRST_CONSO);
  EXPECT_EQ(m_keyMap.state().lastConsoChar, 'k');
  m_keyMap.SetKeyboardLayout(4);
  EXPECT_EQ(m_keyMap.GetKeyboardLayout(), 4);
  EXPECT_EQ(m_keyMap.state().prevKeyType, RESET_SEQ);
  EXPECT_EQ(m_keyMap.state().lastConsoChar, 0);
  EXPECT_EQ(m_keyMap.state().startFreshSeq, 1);
  EXPECT_FALSE(m_keyMap.state().autoPulli);
  EXPECT_TRUE(m_keyMap.IsCurrentKeyboardWytiwyg());
  for (int id : {0, 1, 2, 6, 7, 10}) {
    m_keyMap.SetKeyboardLayout(id);
    EXPECT_FALSE(m_keyMap.IsCurrentKeyboardWytiwyg()) << id;
  }
}

// Layout 6 lies inside kbdTable but has empty rows; the other three ids are out of range, where
// LayoutRowOf answers with an empty row. The repeated '$' and the letter 0x0B95 show that neither
// a doubled key nor one outside ASCII is treated differently.
TEST_F(KeyMapTest, LayoutsWithoutRowsPassEveryKeyUnchanged) {
  for (int id : {6, 11, -3, 1000}) {
    m_keyMap.SetKeyboardLayout(id);
    std::int32_t prev = 0;
    for (std::int32_t key : std::vector<std::int32_t>{'k', 'a', '$', '$', 'O', 'M', 'q', '^', 0x0B95}) {
      char32_t out[kKeyOutputSize];
      EXPECT_EQ(m_keyMap.GetCharStringForKey(key, prev, out), 0) << id;
      EXPECT_EQ(out[0], static_cast<char32_t>(key));
      EXPECT_EQ(out[1], 0u);
      prev = key;
    }
  }
}

TEST_F(KeyMapTest, NoKeySequenceOverrunsTheOutputBuffer) {
  // Every pair of printable keys after every state a key can leave, in every
  // layout: the output always ends within the buffer and the instruction is
  // one the translator knows.
  for (int layout = -1; layout <= 11; ++layout) {
    for (std::int32_t first = 32; first <= 126; ++first) {
      for (std::int32_t second = 32; second <= 126; ++second) {
        // Set again for each pair so that the state left by the previous pair cannot leak in. With
        // 13 layouts and 95 keys in each place, the body runs 117,325 times, so keep it cheap.
        m_keyMap.SetKeyboardLayout(layout);
        // The four units past the end belong to the test, so a small overrun lands in them instead
        // of in other memory. They start as 0xFFFF, and a terminator written one place too far
        // would change the first of them.
        char32_t out[kKeyOutputSize + 4];
        for (auto& u : out) u = 0xFFFF;
        m_keyMap.GetCharStringForKey(first, 0, out);
        // The first key's output is fed back as the last character of the composition, since the
        // second key's result may depend on it as well as on the previous key.
        m_keyMap.SetLastCompositionChar(out[0] == 0 ? 0 : static_cast<std::int32_t>(out[0]));
        const int r = m_keyMap.GetCharStringForKey(second, first, out);
        ASSERT_GE(r, -1);
        ASSERT_LE(r, 4);
        ASSERT_LT(WStringLength(out), static_cast<std::size_t>(kKeyOutputSize)) << layout << first << second;
        ASSERT_EQ(out[kKeyOutputSize], 0xFFFFu);
      }
    }
  }
}

// The capacity is that of the whole buffer, terminator included: 4 leaves room for three
// characters, so "abcdef" becomes "abc". For WStringCat it also counts the text already there, so
// "a" takes only "bc" more. A capacity of 1 leaves just the terminator.
TEST_F(KeyMapTest, WStringCopyAndCatStayWithinTheirCapacity) {
  // Filled with 1 rather than 0, so the first comparison holds only if the copy writes its own
  // terminator.
  char32_t buffer[4] = {1, 1, 1, 1};
  WStringCopy(buffer, 4, U"abcdef");
  EXPECT_EQ(std::u32string(buffer), U"abc");
  WStringCopy(buffer, 4, U"a");
  WStringCat(buffer, 4, U"bcdef");
  EXPECT_EQ(std::u32string(buffer), U"abc");
  WStringCopy(buffer, 1, U"xyz");
  EXPECT_EQ(buffer[0], 0u);
}

// The captured log's lines as "<category> <message>", debug lines only.
std::string DebugLines(const velmor::testing::CapturedLog& captured) {
  std::string text;
  for (const auto& line : captured.Lines())
    if (line.level == log::Level::Debug) text += line.category + " " + line.message + "\n";
  return text;
}

// Unshifted digits give Tamil digits, while shifted keys give the character of the shifted key.
// U+00B4 and U+02DC come back as the letters e and N. A character without an entry passes through
// as it is: 'Z' stays 'Z' even when unshifted.
TEST_F(KeyMapTest, OptionLayer) {
  struct Case {
    std::int32_t key;
    bool shifted;
    char32_t ch;
  };
  const Case cases[] = {
      {'1', false, U'௧'}, {'0', false, U'௦'},  {'1', true, U'!'},   {'2', true, U'@'},       {'a', false, U'a'},
      {'a', true, U'A'},  {0xB4, false, U'e'}, {0x2DC, true, U'N'}, {'`', true, U'~'},       {'/', true, U'?'},
      {'\\', true, U'|'}, {'Z', false, U'Z'},  {'!', true, U'!'},   {0x0B95, false, 0x0B95},
  };
  m_keyMap.SetKeyboardLayout(1);
  char32_t out[kKeyOutputSize];
  m_keyMap.GetCharStringForKey('h', 0, out);
  // A copy, not a reference: the checks after the loop compare the state from before the look-ups
  // with the one after them.
  const KivraKeyMapState before = m_keyMap.state();
  for (const Case& c : cases) {
    EXPECT_EQ(GetUnmappedCharStringForKey(c.key, out, c.shifted), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(out[0]), static_cast<std::uint32_t>(c.ch)) << c.key;
    EXPECT_EQ(out[1], 0u);
  }
  EXPECT_EQ(m_keyMap.state().prevKeyType, before.prevKeyType);
  EXPECT_EQ(m_keyMap.state().lastConsoChar, before.lastConsoChar);
  EXPECT_EQ(m_keyMap.state().kbdType, before.kbdType);
}

// 3047 is U+0BE7, the Tamil digit one, in decimal. 'Z' logs no "Found position" line because it
// passes through unchanged.
TEST_F(KeyMapTest, OptionLayerLogsItsStepsAtTheDebugLevelOnly) {
  char32_t out[kKeyOutputSize];
  {
    velmor::testing::CapturedLog captured(true);
    GetUnmappedCharStringForKey('1', out, false);
    GetUnmappedCharStringForKey('Z', out, true);
    EXPECT_EQ(DebugLines(captured),
              "keymap Getting unmapped char for key 49, shifted is 0\n"
              "keymap Found position for key 49 at 31\n"
              "keymap Character at s[0] is 3047\n"
              "keymap Getting unmapped char for key 90, shifted is 1\n"
              "keymap Character at s[0] is 90\n");
  }
  velmor::testing::CapturedLog quiet(false);
  GetUnmappedCharStringForKey('1', out, false);
  // Checks the whole capture rather than DebugLines, so a line at another level would fail the
  // test too.
  EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(KeyMapTest, TraceLinesOnlyWhileDebugging) {
  // Setting the layout first resets the sequence, so each run starts afresh whatever the last one
  // typed; prev then follows the keys as a real caller would pass them.
  auto typeKeys = [this](int layout, const std::string& keys) {
    m_keyMap.SetKeyboardLayout(layout);
    char32_t out[kKeyOutputSize];
    std::int32_t prev = 0;
    for (char k : keys) {
      m_keyMap.GetCharStringForKey(k, prev, out);
      prev = k;
    }
  };
  {
    velmor::testing::CapturedLog quiet(false);
    typeKeys(0, "ksha");
    typeKeys(1, "hh");
    EXPECT_TRUE(quiet.Lines().empty());
  }
  velmor::testing::CapturedLog captured(true);
  typeKeys(0, "ksh");
  typeKeys(1, "hh");
  // Compared word for word, so rewording a trace line in the engine means changing it here. Each
  // of the five keys opens with a "Prev key was" line. For "ks" the match is position 41, the
  // first with k in C1Keys and s in C2Keys; position 12 also has k, but "*" in C2Keys. In layout 1
  // the second h finds no C2Keys entry and no vowel key, starts afresh and, following the same
  // consonant, gets the pulli.
  const std::string expected =
      "keymap - Prev key was FRESH_SEQ\n"
      "keymap --- Starting a fresh squence\n"
      "keymap ---- key is a conso. checking for autopulli\n"
      "keymap ----- Enabled: 1, Handled 0, Type 1\n"
      "keymap - Prev key was FIRST_CONSO\n"
      "keymap -- key in C2Keys and prevKey in C1Keys. vpos=41\n"
      "keymap - Prev key was SECOND_CONSO\n"
      "keymap - Prev key was FRESH_SEQ\n"
      "keymap --- Starting a fresh squence\n"
      "keymap ---- key is a conso. checking for autopulli\n"
      "keymap ----- Enabled: 1, Handled 0, Type 1\n"
      "keymap - Prev key was FIRST_CONSO\n"
      "keymap -- key not in C2Keys or V1Keys\n"
      "keymap --- Starting a fresh squence\n"
      "keymap ---- key is a conso. checking for autopulli\n"
      "keymap ----- Enabled: 1, Handled 0, Type 1\n"
      "keymap ------ Adding (auto)pulli\n";
  EXPECT_EQ(DebugLines(captured), expected);
}

}  // namespace
}  // namespace velmor::keymap
