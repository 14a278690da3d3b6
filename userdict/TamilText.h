// Rules by which the user dictionary decides what text is Tamil, what is a
// valid Tamil word, where words end and what a word's consonant pattern is,
// with the small text conversions that go with them. Plain functions without
// state; safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace velmor::userdict {

// True for a code point of the Tamil block, U+0B80 to U+0BFF.
bool isTamilCharacter(wchar_t c);

// True for a code point of the Tamil block or U+0020.
bool isTamilCharacterOrSpace(wchar_t c);

// True for a word separator. The table is fixed (it does not follow the C
// library's locale): ASCII tab, line feed, vertical tab, form feed, carriage
// return and blank, and the Unicode white-space characters U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, plus the
// zero-width space U+200B.
bool isSpaceCharacter(wchar_t c);

// True when every character is Tamil (or, with allowSpaces, U+0020); true for
// the empty string.
bool isAllTamil(const std::wstring& text, bool allowSpaces);

// True for the twelve Tamil vowel signs and the pulli.
bool isTamilVowelSign(char16_t unit);

// True when the text is made of Tamil consonants, independent vowels, aytham,
// and vowel signs or pulli that each directly follow a consonant. The empty
// string is valid.
bool isValidTamilWord(const std::wstring& word);

// True only when the text holds both '#' and '|' (the separators of the word
// list's display texts).
bool containsDisallowedChar(const std::wstring& text);

// The text with every vowel sign and pulli removed (அம்மா gives அமம).
std::u16string getConsonantPattern(const std::u16string& text);

// The words between runs of separators (isSpaceCharacter).
std::vector<std::wstring> splitSentence(const std::wstring& text);

// The text without leading and trailing blanks, tabs, line feeds and carriage
// returns (other white space, such as U+00A0, stays).
std::wstring trimWhitespace(const std::wstring& text);

}  // namespace velmor::userdict
