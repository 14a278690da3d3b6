/*
 * Classifies characters by fixed code-point tables and builds the dictionary's word checks,
 * splitting and trimming. Table lookups go through inTable, while the Tamil block test is a bit
 * mask. isValidTamilWord combines three tables with one flag; getConsonantPattern needs only the
 * vowel sign table. trimWhitespace has its own shorter list, so it keeps characters such as U+00A0
 * at which splitSentence splits.
 */
#include "userdict/TamilText.h"

#include <algorithm>
#include <iterator>

namespace velmor::userdict {

namespace {

// Sorted tables of the letter sets and of the separators.
constexpr char32_t kConsonants[] = {0x0B95, 0x0B99, 0x0B9A, 0x0B9C, 0x0B9E, 0x0B9F, 0x0BA3, 0x0BA4,
                                    0x0BA8, 0x0BA9, 0x0BAA, 0x0BAE, 0x0BAF, 0x0BB0, 0x0BB1, 0x0BB2,
                                    0x0BB3, 0x0BB4, 0x0BB5, 0x0BB6, 0x0BB7, 0x0BB8, 0x0BB9};
// Independent vowels and the aytham.
constexpr char32_t kVowelsAndAytham[] = {0x0B83, 0x0B85, 0x0B86, 0x0B87, 0x0B88, 0x0B89, 0x0B8A,
                                         0x0B8E, 0x0B8F, 0x0B90, 0x0B92, 0x0B93, 0x0B94};
constexpr char32_t kVowelSigns[] = {0x0BBE, 0x0BBF, 0x0BC0, 0x0BC1, 0x0BC2, 0x0BC6,
                                    0x0BC7, 0x0BC8, 0x0BCA, 0x0BCB, 0x0BCC, 0x0BCD};
constexpr char32_t kSpaces[] = {0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
                                0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                0x2009, 0x200A, 0x200B, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

// The search is binary, so a table must stay in ascending order; an entry out of place could make
// lookups miss others.
template <size_t N>
bool inTable(const char32_t (&table)[N], wchar_t c) {
  return std::binary_search(std::begin(table), std::end(table), static_cast<char32_t>(c));
}

}  // namespace

// Clearing the low seven bits maps the block's 128 code points to its start: U+0BBE gives 0x0B80,
// while U+0C00 stays 0x0C00. Unassigned code points of the block pass too.
bool isTamilCharacter(wchar_t c) { return (static_cast<char32_t>(c) & ~char32_t{0x7F}) == 0x0B80; }

bool isTamilCharacterOrSpace(wchar_t c) { return isTamilCharacter(c) || c == L' '; }

bool isSpaceCharacter(wchar_t c) { return inTable(kSpaces, c); }

bool isAllTamil(const std::wstring& text, bool allowSpaces) {
  for (wchar_t c : text) {
    if (!(allowSpaces ? isTamilCharacterOrSpace(c) : isTamilCharacter(c))) return false;
  }
  return true;
}

bool isTamilVowelSign(char16_t unit) { return inTable(kVowelSigns, static_cast<wchar_t>(unit)); }

bool isValidTamilWord(const std::wstring& word) {
  bool afterConsonant = false;
  for (wchar_t c : word) {
    if (inTable(kVowelSigns, c)) {
      if (!afterConsonant) return false;
      // A sign uses up its consonant: U+0B95 U+0BBE passes, but a second sign after it is refused,
      // as is one after an independent vowel.
      afterConsonant = false;
    } else if (inTable(kConsonants, c)) {
      afterConsonant = true;
    } else if (inTable(kVowelsAndAytham, c)) {
      afterConsonant = false;
    } else {
      return false;
    }
  }
  return true;
}

bool containsDisallowedChar(const std::wstring& text) {
  return text.find(L'#') != std::wstring::npos && text.find(L'|') != std::wstring::npos;
}

std::u16string getConsonantPattern(const std::u16string& text) {
  std::u16string pattern;
  pattern.reserve(text.size());
  for (char16_t unit : text) {
    if (!isTamilVowelSign(unit)) pattern.push_back(unit);
  }
  return pattern;
}

std::vector<std::wstring> splitSentence(const std::wstring& text) {
  std::vector<std::wstring> words;
  std::wstring current;
  for (wchar_t c : text) {
    if (isSpaceCharacter(c)) {
      if (!current.empty()) words.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next word.
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

std::wstring trimWhitespace(const std::wstring& text) {
  const wchar_t* const kTrimmed = L" \t\n\r";
  const size_t first = text.find_first_not_of(kTrimmed);
  // For empty or all-blank text both searches give npos, and substr from npos would throw.
  if (first == std::wstring::npos) return {};
  const size_t last = text.find_last_not_of(kTrimmed);
  return text.substr(first, last - first + 1);
}

}  // namespace velmor::userdict
