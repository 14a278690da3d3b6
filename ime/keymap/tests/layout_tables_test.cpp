// The transcribed tables against the texts shown beside their codes, and the
// shape of the tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ime/keymap/KeyMapTables.h"
#include "ime/keymap/KivraKeyMap.h"
#include "ime/keymap/tests/text_helpers.h"

namespace velmor::keymap {
namespace {

using testing::Utf8;

// Strips each U+200C so a cluster can be compared with its plain spelling in kCodeRows: the cell
// of code '9' has one between க் and ஷ், the word shown for it has none. The search starts again
// from the front after every erase and ends because each pass shortens the text.
std::string WithoutZwnj(std::string text) {
  const std::string zwnj = "\u200C";
  for (auto p = text.find(zwnj); p != std::string::npos; p = text.find(zwnj)) text.erase(p, zwnj.size());
  return text;
}

// Splits at whitespace, and a run of spaces counts as one break. A word's index is therefore its
// position in the row, which is why an empty position has to be written as "_" and can't be left
// blank.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct CodeRow {
  // Number passed to LayoutRowOf, and also what decides whether C2Codes and NextCodes hold
  // consonants or vowels.
  int layout;
  LayoutRow row;
  // For every position the text the code stands for: a consonant row's
  // consonant (a cluster row's text with pulli), a column's independent vowel
  // and sign ("அ/-" for no sign), "^" for the bare signs, "_" for no entry.
  const char* shown;
};

// Layout 5 has no lines here because SlotsThatShareOrHaveNoRows compares its rows with those of
// slot 4. A row may show more words than it has codes, as long as the surplus words are "_".
const CodeRow kCodeRows[] = {
    // Kivra
    {0, C1Codes, "ற வ ல ன ன ன ய ண ழ த ட த க க ம ப ப ட ந ந ர ள ச ச ங ஞ ஸ ஸ ஷ ஜ ஹ ஸ்ரீ ஸ்ரீ ஸ்ரீ க்ஷ ற ற்ற் ந்த் ண்ட் ன்ற் ஞ்ச் க க ^"},
    {0, C2Codes, "_ _ _ _ ன _ _ _ _ _ _ த _ _ _ _ _ _ ந _ _ _ ச _ ங ஞ _ ஶ ஷ _ _ ஸ்ரீ ஸ்ரீ ஸ்ரீ _ ற ற்ற் ந்த் ண்ட் ன்ற் ஞ்ச் க்ச் க்ச் _"},
    // Position 36 gives ற்ற் ("t r h" keeps the cluster), where the row had no code.
    {0, C3Codes, "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ ஸ்ரீ ஸ்ரீ _ _ ற்ற் ந்த் _ ன்ற் ஞ்ச் _ க்ஷ் _"},
    {0, NextCodes, "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ ற த ட ற ச ச ஷ _"},
    {0, V1Codes, "அ/- ஆ/ா இ/ி ஈ/ீ உ/ு ஊ/ூ எ/ெ எ/ெ ஏ/ே ஐ/ை ஒ/ொ ஒ/ொ ஓ/ோ ஔ/ௌ ஃ/்"},
    {0, V2Codes, "ஆ/ா _ ஈ/ீ _ ஊ/ூ _ ஏ/ே ஏ/ே _ ஐ/ை ஓ/ோ ஓ/ோ _ ஔ/ௌ _"},
    // Tamil99
    {1, C1Codes, "ஸ ஷ ஜ ஹ க்ஷ ஸ்ரீ ள ற ன ட ண ச ஞ க ப ம த ந ய வ ங ல ர ழ ^"},
    {1, V1Codes, "ஆ/ா ஈ/ீ ஊ/ூ ஐ/ை ஏ/ே அ/- இ/ி உ/ு ஃ/் ஃ/் எ/ெ ஔ/ௌ ஓ/ோ ஒ/ொ"},
    // Velmor-7
    {2, C1Codes, "ற வ ல ன ய ண ழ த க ம ப ட ந ர ள ச ங ஞ ஸ ஷ ஜ ஹ ஸ்ரீ க்ஷ"},
    {2, V1Codes, "அ/- ஆ/ா இ/ி ஈ/ீ உ/ு ஊ/ூ எ/ெ ஏ/ே ஐ/ை ஒ/ொ ஓ/ோ ஔ/ௌ ஃ/் ஃ/்"},
    // Velmor-6
    {7, C1Codes, "ஸ ஷ ஜ ஹ க்ஷ ஸ்ரீ ள ற ன ட ண ச ஞ க ப ம த ந ய வ ங ல ர ழ"},
    {7, V1Codes, "ஆ/ா ஈ/ீ ஊ/ூ ஐ/ை ஏ/ே ஒ/ொ இ/ி உ/ு ஃ/் ஃ/் எ/ெ ஔ/ௌ ஓ/ோ அ/-"},
    // typewriter 3
    {3, C1Codes, "ஸ்ரீ ள ஞ ர த ய ப ஹ ஜ ஸ ட ங ண ன க ல ழ ஷ க்ஷ ச வ ற ந ம"},
    {3, C2Codes, "அ/- ஆ/ா இ/ி ஈ/ீ உ/ு ஊ/ூ எ/ெ ஏ/ே ஐ/ை ஒ/ொ ஓ/ோ ஔ/ௌ ஃ/் _ _ _ _ _ _ _ _ _ _ _"},
    {3, C3Codes, "ள ஞ ர த க ட ட ட ண ன க ல ழ ச ச ற ந ம _ _ _ _ _ _"},
    {3, NextCodes, "உ/ு உ/ு உ/ு உ/ு ஊ/ூ உ/ு இ/ி ஈ/ீ உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு ஊ/ூ உ/ு உ/ு உ/ு _ _ _ _ _ _"},
    {3, V1Codes, "ஐ/ை எ/ெ ஏ/ே ஆ/ா உ/ு ஊ/ூ _"},
    {3, V2Codes, "இ/ி ஈ/ீ உ/ு ஊ/ூ ஃ/் ஊ/ூ ஊ/ூ"},
    // New/Old Typewriter
    {4, C1Codes, "ஸ ஜ ஷ ஸ்ரீ ஹ ற ந ச வ ல ர ய ள ன க ப த ம ட ங ழ ஞ ண க்ஷ"},
    {4, C2Codes, "அ/- ஆ/ா இ/ி ஈ/ீ உ/ு ஊ/ூ எ/ெ ஏ/ே ஐ/ை ஒ/ொ ஓ/ோ ஃ/் _ _ _ _ _ _ _ _ _ _ _ _"},
    {4, C3Codes, "ண ட ற ந ச க ல ர ட ள ன க ழ த ம ட ச _ _ _ _ _ _ _"},
    {4, NextCodes, "உ/ு இ/ி உ/ு உ/ு உ/ு ஊ/ூ உ/ு உ/ு ஈ/ீ உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு ஊ/ூ _ _ _ _ _ _ _"},
    {4, V1Codes, "ஐ/ை எ/ெ ஏ/ே ஆ/ா _ _ _ _ _ _"},
    {4, V2Codes, "உ/ு ஊ/ூ இ/ி உ/ு ஐ/ை ஈ/ீ ஊ/ூ ஊ/ூ ஃ/் ஊ/ூ"},
    // Velmor Bamini
    {8, C1Codes, "ஸ ஜ ஷ ஸ்ரீ ஹ ற ந ச வ ல ர ய ள ன க ப த ம ட ங ழ ஞ ண க்ஷ"},
    {8, C2Codes, "அ/- ஆ/ா இ/ி ஈ/ீ உ/ு ஊ/ூ எ/ெ ஏ/ே ஐ/ை ஒ/ொ ஓ/ோ ஃ/் _ _ _ _ _ _ _ _ _ _ _ _"},
    {8, C3Codes, "ட ட ச க ம ட ர ற ந ச வ ல ர ழ ய ள ன க ப த ம ட ண _"},
    {8, NextCodes, "இ/ி ஈ/ீ ஊ/ூ ஊ/ூ ஊ/ூ ஊ/ூ ஊ/ூ உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு _"},
    {8, V1Codes, "ஐ/ை எ/ெ ஏ/ே ஆ/ா இ/ி ஈ/ீ ஃ/் ஊ/ூ ஊ/ூ _"},
    {8, V2Codes, "உ/ு ஊ/ூ இ/ி உ/ு ஐ/ை ஈ/ீ உ/ு ஊ/ூ ஃ/் ஊ/ூ"},
    // TN Typewriter
    {9, C1Codes, "ஸ ஜ ஷ ஸ்ரீ ஹ ற ந ச வ ல ர ய ள ன க ப த ம ட ங ழ ஞ ண க்ஷ"},
    {9, C2Codes, "அ/- ஆ/ா இ/ி ஈ/ீ உ/ு ஊ/ூ எ/ெ ஏ/ே ஐ/ை ஒ/ொ ஓ/ோ ஃ/் _ _ _ _ _ _ _ _ _ _ _ _"},
    {9, C3Codes, "ண ட ற ந ச க ல ர ட ள ன க ழ த ம ட ச _ _ _ _ _ _ _"},
    {9, NextCodes, "உ/ு இ/ி உ/ு உ/ு உ/ு ஊ/ூ உ/ு உ/ு ஈ/ீ உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு உ/ு ஊ/ூ _ _ _ _ _ _ _"},
    {9, V1Codes, "ஐ/ை எ/ெ ஏ/ே ஆ/ா _ _ _ _ _ _"},
    {9, V2Codes, "உ/ு ஊ/ூ இ/ி உ/ு ஐ/ை ஈ/ீ ஊ/ூ ஊ/ூ ஃ/் ஊ/ூ"},

};

// What a code stands for, as the tables show it.
std::string TextOfCode(char code, bool column) {
  // A vowel code is looked up twice: row 0 gives the independent vowel, row 'j' gives ஜ with the
  // sign attached. Cutting ஜ off leaves the sign. For 'q' that is ஃ and ஜ், so "ஃ/்"; for 'a' it
  // is அ and ஜ, so nothing is left and the result is "அ/-".
  if (column) {
    const std::string vowel = Utf8(GetCompoundString(0, code));
    const std::string withSign = Utf8(GetCompoundString('j', code));
    const std::string ja = "\u0B9C";
    // "?" matches no word in kCodeRows, so a cell that doesn't begin with ஜ shows up as a
    // mismatch. The check has to come before substr, which throws if the text is shorter than ஜ.
    if (withSign.rfind(ja, 0) != 0) return "?";
    const std::string sign = withSign.substr(ja.size());
    return vowel + "/" + (sign.empty() ? "-" : sign);
  }
  // Must be caught before the last return: the 'a' column of the '^' row is empty, so the code
  // would come back as no text.
  if (code == '^') return "^";
  // The digit codes are clusters that end in pulli. Their text is in column 'q', while '1' with
  // 'a' is empty.
  if (code >= '1' && code <= '9') return WithoutZwnj(Utf8(GetCompoundString(code, 'q')));
  return Utf8(GetCompoundString(code, 'a'));
}

TEST(LayoutTables, EveryCodeStandsForTheTextShownBesideIt) {
  for (const CodeRow& c : kCodeRows) {
    const char* row = LayoutRowOf(c.layout, c.row);
    const std::vector<std::string> shown = Words(c.shown);
    const int length = static_cast<int>(std::string(row).size());
    // Without this, codes beyond the last shown word would go unchecked, since the loop below runs
    // over the shown words.
    ASSERT_LE(length, static_cast<int>(shown.size())) << "layout " << c.layout << " row " << c.row;
    // V1 and V2 rows hold vowels in every layout, but C2Codes and NextCodes do so only in the
    // typewriter layouts. Layout 0 shows ன in C2Codes, layout 4 shows "அ/-" there.
    const bool column =
        c.row == V1Codes || c.row == V2Codes || (c.layout >= 3 && (c.row == C2Codes || c.row == NextCodes));
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
      SCOPED_TRACE("layout " + std::to_string(c.layout) + " row " + std::to_string(c.row) + " position " +
                   std::to_string(i));
      if (shown[i] == "_") {
        // The length test comes first so that row[i] isn't read beyond the end of a row shorter
        // than its shown words.
        EXPECT_TRUE(i >= length || row[i] == '*');
        continue;
      }
      // An ASSERT, because the next line reads row[i]; a shown text with no code ends the test
      // here.
      ASSERT_LT(i, length);
      EXPECT_EQ(TextOfCode(row[i], column), shown[i]);
    }
  }
}

// Keys and codes are paired by index, so a character added to or dropped from one row alone would
// shift the pairs after it. Only lengths are compared here; the codes' meaning is checked in the
// test above.
TEST(LayoutTables, KeyAndCodeRowsOfAGroupLineUp) {
  for (int layout : {0, 1, 2, 3, 4, 7, 8, 9}) {
    SCOPED_TRACE(layout);
    auto len = [&](LayoutRow r) { return std::string(LayoutRowOf(layout, r)).size(); };
    for (int r = 0; r < kLayoutRowCount; ++r)
      EXPECT_LE(len(static_cast<LayoutRow>(r)), static_cast<std::size_t>(kMaxRowLength));
    EXPECT_EQ(len(C1Keys), len(C1Codes));
    EXPECT_EQ(len(V1Keys), len(V1Codes));
    EXPECT_EQ(len(V2Keys), len(V2Codes));
    if (layout >= 3) {  // typewriter rows: every key has its code
      EXPECT_EQ(len(C2Keys), len(C2Codes));
      EXPECT_EQ(len(C3Keys), len(C3Codes));
      // A C3 key has a consonant in C3Codes and a vowel in NextCodes at the same index. In layout
      // 8, position 0 shows ட and "இ/ி", together டி.
      EXPECT_EQ(len(C3Keys), len(NextCodes));
    }
  }
}

// Rows are compared by content, so slot 5 may be a copy of slot 4 or point to the same text. A
// number outside the table must give an empty string and not null, since EXPECT_STREQ tells the
// two apart.
TEST(LayoutTables, SlotsThatShareOrHaveNoRows) {
  for (int r = 0; r < kLayoutRowCount; ++r) {
    EXPECT_STREQ(kbdTable[5].rows[r], kbdTable[4].rows[r]);
    EXPECT_STREQ(kbdTable[6].rows[r], "");
    EXPECT_STREQ(kbdTable[10].rows[r], "");
    EXPECT_STREQ(LayoutRowOf(11, static_cast<LayoutRow>(r)), "");
    EXPECT_STREQ(LayoutRowOf(-1, static_cast<LayoutRow>(r)), "");
  }
  // Slot 3 is complete although no setting selects it.
  EXPECT_EQ(std::string(kbdTable[3].rows[C1Keys]).size(), 24u);
}

// The first argument picks the row, the second the column. Rows 0 and 'a' both give independent
// vowels.
TEST(LayoutTables, SyllableTableFollowsItsRules) {
  EXPECT_EQ(Utf8(GetCompoundString(0, 'a')), "அ");
  EXPECT_EQ(Utf8(GetCompoundString('a', 'Q')), "ஔ");
  EXPECT_EQ(Utf8(GetCompoundString(0, 'q')), "ஃ");
  EXPECT_EQ(Utf8(GetCompoundString('x', 'a')), "க்ஷ");
  EXPECT_EQ(Utf8(GetCompoundString('x', 'X')), "க்ஷை");
  EXPECT_EQ(Utf8(GetCompoundString('W', 'a')), "ஸ்ரீ");
  EXPECT_EQ(Utf8(GetCompoundString('W', 'q')), "ஸ்ரீ");
  // ஸ்ரீ takes no vowel sign: 'a' and 'q' give the same whole cluster, and 'A' gives nothing.
  EXPECT_EQ(Utf8(GetCompoundString('W', 'A')), "");
  EXPECT_EQ(Utf8(GetCompoundString('1', 'q')), "ற்ற்");
  EXPECT_EQ(Utf8(GetCompoundString('1', 'a')), "");
  EXPECT_EQ(Utf8(GetCompoundString('9', 'q')), "க்\u200Cஷ்");
  EXPECT_EQ(Utf8(GetCompoundString('^', 'a')), "");
  EXPECT_EQ(Utf8(GetCompoundString('^', 'A')), "ா");
  EXPECT_EQ(Utf8(GetCompoundString('^', 'q')), "்");
  // Every consonant row: the consonant and the column's sign.
  const std::string signs[] = {"", "ா", "ி", "ீ", "ு", "ூ", "ெ", "ே", "ை", "ொ", "ோ", "ௌ", "்"};
  const std::pair<char, const char*> consonants[] = {
      {'k', "க"}, {'c', "ச"}, {'d', "ட"}, {'t', "த"}, {'p', "ப"}, {'R', "ற"}, {'y', "ய"}, {'r', "ர"},
      {'l', "ல"}, {'v', "வ"}, {'z', "ழ"}, {'L', "ள"}, {'g', "ங"}, {'G', "ஞ"}, {'N', "ண"}, {'w', "ந"},
      {'m', "ம"}, {'n', "ன"}, {'j', "ஜ"}, {'s', "ஷ"}, {'S', "ஸ"}, {'h', "ஹ"}, {'H', "ஶ"}};
  // signs must follow the order of kColumnSequence and have an entry for each of the
  // kSyllableColumns, or signs[c] reads past its end. For 'k', column 0 expects க and column 1
  // expects கா.
  for (const auto& [code, letter] : consonants)
    for (int c = 0; c < kSyllableColumns; ++c)
      EXPECT_EQ(Utf8(GetCompoundString(code, kColumnSequence[c])), letter + signs[c]) << code << c;
}

TEST(LayoutTables, InscriptListGivesTheShownCharacters) {
  const char* keys = "~`_QWERTYUIOP{}qwertyuiop[]ASDFGHJKL:\"asdfghjkl;'ZXCVBNM<>?zxcvbnm,./";
  const std::vector<std::string> shown = Words(
      "ஒ ொ ஃ ஔ ஐ ஆ ஈ ஊ ப ங க த ச ட ஞ ௌ ை ா ீ ூ ப ஹ க த ஜ ட ஞ ஓ ஏ அ இ உ ப ற க த ச ட ோ ே ் ி ு ப ர க த ச ட "
      "எ க்ஷ ண ன ழ ள ஷ ஷ ஸ்ரீ ய ெ க்ஷ ம ந வ ல ஸ , . ய");
  // Guards the indexing of shown, keys and InscriptTAChars in the loop, which runs to
  // kInscriptKeyCount.
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(kInscriptKeyCount));
  EXPECT_STREQ(InscriptTAKeys, keys);
  for (int i = 0; i < kInscriptKeyCount; ++i) {
    const char32_t ch = InscriptTAChars[i];
    if (ch == 0x0BFE || ch == 0x0BFF) {  // the fixed clusters stand only at "x", "X" and ">"
      EXPECT_TRUE(keys[i] == 'x' || keys[i] == 'X' || keys[i] == '>') << keys[i];
      // One char32_t can't hold க்ஷ or ஸ்ரீ, so these two values mark the clusters. Only the key
      // is checked for them; the text in shown isn't compared.
      continue;
    }
    // Utf8 reads up to a 0, so the single character needs its own terminator.
    const char32_t one[] = {ch, 0};
    EXPECT_EQ(Utf8(one), shown[i]) << keys[i];
  }
}

// The three strings run in parallel: a key's index gives its plain and its shifted character. "3"
// is at index 33, where they hold ௩ and "#". They are UTF-32, so a Tamil digit counts as one
// position like any ASCII character.
TEST(LayoutTables, OptionLayer) {
  const std::u32string keys = U"abcdefghijklmnopqrstuvwxyz\u00B4\u00A8\u02C6\u02DC`1234567890-=[]\\;',./";
  const std::u32string unshifted = U"abcdefghijklmnopqrstuvwxyzeuin`௧௨௩௪௫௬௭௮௯௦-=[]\\;',./";
  const std::u32string shifted = U"ABCDEFGHIJKLMNOPQRSTUVWXYZEUIN~!@#$%^&*()_+{}|:\"<>?";
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(kOptionKeyCount));
  ASSERT_EQ(unshifted.size(), keys.size());
  ASSERT_EQ(shifted.size(), keys.size());
  for (int i = 0; i < kOptionKeyCount; ++i) {
    EXPECT_EQ(OptionLayerKeys[i], keys[i]) << i;
    EXPECT_EQ(OptionLayerUnshifted[i], unshifted[i]) << i;
    EXPECT_EQ(OptionLayerShifted[i], shifted[i]) << i;
  }
}

// Both strings must be changed together, as each escape key gives its own character.
TEST(LayoutTables, TamilEscapesGiveThemselves) {
  EXPECT_STREQ(T99EscapesKey, ".c7890S^");
  EXPECT_STREQ(T99EscapesChar, T99EscapesKey);
}

}  // namespace
}  // namespace velmor::keymap
