// The two tests that route a segment of a line to a voice: the Tamil voice
// takes a segment only when hasOnlyTamilForTTS is true and hasLatin false;
// the system voice takes every other segment.
#pragma once

#include <string>

namespace velmor::tts {

namespace StringExtensions {

// True when the text is not empty and every character is one the Tamil voice
// reads: the digits 0-9, U+0B83 to U+0BD7, the blank, the ASCII marks
// , . ? ' " ; : [ ] { } ` ~ ! * ( ) _ = + \ | ^ # % - @, and the typographic
// quotes, primes, dashes and the soft hyphen that a Tamil text carries.
bool hasOnlyTamilForTTS(const std::wstring& text);

// True when the text holds a Latin letter: A-Z, a-z, U+00C0-U+00D6,
// U+00D8-U+00F6 or U+00F8-U+00FF.
bool hasLatin(const std::wstring& text);

}  // namespace StringExtensions

}  // namespace velmor::tts
