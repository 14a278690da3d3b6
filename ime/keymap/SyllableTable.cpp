// The syllable table, built at compile time from its rules: every consonant
// row is the consonant followed by the column's sign, the vowel row holds the
// independent vowels, and a few rows hold text in some columns only.
#include <initializer_list>

#include "ime/keymap/KeyMapTables.h"

namespace velmor::keymap {
namespace {

constexpr char32_t kPulli = 0x0BCD;

// Independent vowels for columns "a" to "Q", then ஃ for "q".
constexpr char32_t kVowels[kSyllableColumns] = {0x0B85, 0x0B86, 0x0B87, 0x0B88, 0x0B89, 0x0B8A, 0x0B8E,
                                                0x0B8F, 0x0B90, 0x0B92, 0x0B93, 0x0B94, 0x0B83};
// Dependent signs of the columns; none for "a".
constexpr char32_t kSigns[kSyllableColumns] = {0,      0x0BBE, 0x0BBF, 0x0BC0, 0x0BC1, 0x0BC2, 0x0BC6,
                                               0x0BC7, 0x0BC8, 0x0BCA, 0x0BCB, 0x0BCC, kPulli};

struct ConsonantRow {
  char code;
  char32_t letter;
};
constexpr ConsonantRow kConsonants[] = {
    {'k', 0x0B95}, {'c', 0x0B9A}, {'d', 0x0B9F}, {'t', 0x0BA4}, {'p', 0x0BAA}, {'R', 0x0BB1},
    {'y', 0x0BAF}, {'r', 0x0BB0}, {'l', 0x0BB2}, {'v', 0x0BB5}, {'z', 0x0BB4}, {'L', 0x0BB3},
    {'g', 0x0B99}, {'G', 0x0B9E}, {'N', 0x0BA3}, {'w', 0x0BA8}, {'m', 0x0BAE}, {'n', 0x0BA9},
    {'j', 0x0B9C}, {'s', 0x0BB7}, {'S', 0x0BB8}, {'h', 0x0BB9}, {'H', 0x0BB6},
};

struct ClusterRow {
  char code;
  char32_t text[5];
};
// Rows "1" to "9": text in column "q" only. "9" holds a zero width non-joiner
// so that க் and ஷ do not form a ligature.
constexpr ClusterRow kClusters[] = {
    {'1', {0x0BB1, kPulli, 0x0BB1, kPulli}},         {'2', {0x0BA8, kPulli, 0x0BA4, kPulli}},
    {'3', {0x0BA3, kPulli, 0x0B9F, kPulli}},         {'4', {0x0BA9, kPulli, 0x0BB1, kPulli}},
    {'5', {0x0B9F, kPulli, 0x0B9F, kPulli}},         {'6', {0x0BA4, kPulli, 0x0BA4, kPulli}},
    {'7', {0x0B9E, kPulli, 0x0B9A, kPulli}},         {'8', {0x0B95, kPulli, 0x0B9A, kPulli}},
    {'9', {0x0B95, kPulli, 0x200C, 0x0BB7, kPulli}},
};

constexpr int RowIndex(char code) {
  for (int i = 0; i < kSyllableRows; ++i)
    if (kRowSequence[i] == code) return i;
  return -1;
}

constexpr void Put(SyllableTable& t, char row, int column, std::initializer_list<char32_t> units) {
  SyllableCell& cell = t[RowIndex(row) * kSyllableColumns + column];
  int n = 0;
  for (char32_t u : units)
    if (u != 0) cell[n++] = u;
  cell[n] = 0;
}

constexpr SyllableTable Build() {
  SyllableTable t{};
  const int q = kSyllableColumns - 1;
  for (int c = 0; c < kSyllableColumns; ++c) {
    Put(t, 'a', c, {kVowels[c]});
    for (const ConsonantRow& row : kConsonants) Put(t, row.code, c, {row.letter, kSigns[c]});
    Put(t, 'x', c, {0x0B95, kPulli, 0x0BB7, kSigns[c]});
    if (c != 0) Put(t, '^', c, {kSigns[c]});
  }
  // ஸ்ரீ is complete in itself: columns "a" and "q" only.
  Put(t, 'W', 0, {0x0BB8, kPulli, 0x0BB0, 0x0BC0});
  Put(t, 'W', q, {0x0BB8, kPulli, 0x0BB0, 0x0BC0});
  for (const ClusterRow& row : kClusters) {
    SyllableCell& cell = t[RowIndex(row.code) * kSyllableColumns + q];
    for (int i = 0; i < 5; ++i) cell[i] = row.text[i];
  }
  return t;
}

static_assert(RowIndex('^') == kSyllableRows - 1 && sizeof(kRowSequence) == kSyllableRows + 1);
static_assert(sizeof(kColumnSequence) == kSyllableColumns + 1);

}  // namespace

constinit const SyllableTable encTable = Build();

}  // namespace velmor::keymap
