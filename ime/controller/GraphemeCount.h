// Lengths as the user sees them: extended grapheme clusters (a Tamil
// consonant with its vowel sign or pulli is one).
#pragma once

#include <cstddef>
#include <string_view>

namespace velmor::ime {

std::size_t GraphemeCount(std::u16string_view text);

}  // namespace velmor::ime
