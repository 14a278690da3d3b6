// The Tamil phone front end: every token of a Tamil segment becomes a phone
// string on the spot, since the Tamil voice has no pronouncing dictionary.
//
// A phone string is the phone names each followed by "*", starting with
// "SIL" (அகம் -> "SIL*a*h*a*m*"). When the token ends in a full stop or a
// comma, the string ends instead with "SIL*" and the bare mark, so that the
// tokenizer can split the mark off as punctuation. Latin letters give their
// lower-case letters with no separators.
//
// Strings grow as needed: a token of any length is converted whole.
#pragma once

#include <string>
#include <string_view>

namespace velmor::tts {

// Transliterates one UTF-8 token into phones, letter by letter: consonants
// with their inherent vowel, vowel signs, the virama, ஃ (ஃப is "f"), Latin
// letters and digits (by their Tamil names). Characters without a phone are
// dropped; four-byte characters (emoji) are skipped. Never throws: when
// memory runs out, writes "Memory allocation failed!" to standard error and
// answers the empty string.
std::string trans_tamil_unicode(std::string_view token) noexcept;

// Applies the context rules of spoken Tamil to a phone string that ends in
// "*": voicing between vowels and after nasals, the softening of ச, the
// short final u, ற்ற as "tx rx", and the trailing full stop or comma. Never
// throws (as above).
std::string tamil_lts(std::string_view phones) noexcept;

// The whole conversion of one token: transliteration, then the context rules
// when the transliteration ends in "*".
std::string TamilPhoneString(std::string_view token) noexcept;

// Length of a UTF-8 sequence from its lead byte (1 for a byte that cannot
// lead one, which is then skipped on its own).
int numberOfBytesInChar(unsigned char lead);

// Position of a code point in the 108-entry transliteration table, -1 when
// absent.
int indexof(char32_t c);

// One entry of the transliteration table: a code point and its phones
// (digits map to whole phone strings, Latin letters to bare letters).
struct TamilTransliteration {
  char32_t code;
  std::string_view phones;
};
inline constexpr size_t kTamilTransliterationCount = 108;
const TamilTransliteration& TamilTransliterationEntry(size_t index);

}  // namespace velmor::tts
