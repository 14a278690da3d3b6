// Applying a key translator result to a composition.
#pragma once

#include <string>
#include <string_view>

namespace velmor::keymap {

// Walks `translated` one character at a time: the delete marker U+2421
// begins a count; each decimal digit (ASCII or Tamil) right after it removes
// that many characters from the end of `composition` (all when it has fewer),
// so the digits 1 and 2 remove one and then two. The first other character
// ends the count: the count end U+241F is dropped, anything else appended.
// Every other character, and every digit that is not part of a count, is
// appended. Surrogate pairs count as one character.
void AppendComposition(std::u16string& composition, std::u16string_view translated);

}  // namespace velmor::keymap
