// The one set of white-space characters the suite trims and splits on: the
// ASCII blanks and line ends, NEL, and the Unicode space separators and line
// and paragraph separators (what the platforms' "white space and newlines"
// class holds).
#pragma once

namespace velmor::text {

// True for U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
bool IsUnicodeWhiteSpace(char32_t c);

}  // namespace velmor::text
