// Applying a key translator result to a composition.
#pragma once

#include <string>
#include <string_view>

namespace velmor::keymap {

// Walks `translated` one character at a time: the delete marker U+2421
// switches delete mode on for the rest of the result; in delete mode each
// decimal digit (ASCII or Tamil) removes that many characters from the end of
// `composition` (all when it has fewer); every other character, and every
// digit before the marker, is appended. Surrogate pairs count as one
// character.
void AppendComposition(std::u16string& composition, std::u16string_view translated);

}  // namespace velmor::keymap
