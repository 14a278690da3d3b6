// The fixed Tamil character sets of the model look-ups and the enhancer.
#pragma once

#include <array>

namespace velmor::engine {

// The 22 consonants of consonant patterns (SHA, U+0BB6, is not one of them).
inline constexpr std::array<char16_t, 22> kTamilConsonants = {
    u'\u0B95', u'\u0B99', u'\u0B9A', u'\u0B9E', u'\u0B9F', u'\u0BA3', u'\u0BA4', u'\u0BA8',
    u'\u0BAA', u'\u0BAE', u'\u0BAF', u'\u0BB0', u'\u0BB2', u'\u0BB5', u'\u0BB4', u'\u0BB3',
    u'\u0BB1', u'\u0BA9', u'\u0BB9', u'\u0B9C', u'\u0BB7', u'\u0BB8'};

// The 11 dependent vowel signs and the virama (pulli), which counts as one here.
inline constexpr std::array<char16_t, 12> kVowelSigns = {u'\u0BBE', u'\u0BBF', u'\u0BC0', u'\u0BC1',
                                                         u'\u0BC2', u'\u0BC6', u'\u0BC7', u'\u0BC8',
                                                         u'\u0BCA', u'\u0BCB', u'\u0BCC', u'\u0BCD'};

// The 12 independent vowels and the aytham (visarga).
inline constexpr std::array<char16_t, 13> kTamilVowels = {u'\u0B85', u'\u0B86', u'\u0B87', u'\u0B88', u'\u0B89',
                                                          u'\u0B8A', u'\u0B8E', u'\u0B8F', u'\u0B90', u'\u0B92',
                                                          u'\u0B93', u'\u0B94', u'\u0B83'};

inline constexpr char16_t kVirama = u'\u0BCD';

bool isTamilConsonant(char16_t unit);
bool isVowelSign(char16_t unit);
bool isTamilVowel(char16_t unit);

}  // namespace velmor::engine
