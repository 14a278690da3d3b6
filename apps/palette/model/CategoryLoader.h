// The five categories the palette shows before the user's own.
#pragma once

#include <vector>

#include "apps/palette/model/UnicodeString.h"

namespace velmor::palette {

class CategoryLoader {
 public:
  // "Tamil Signs & Numbers", "Commonly Used Symbols", "Tamil Supplement",
  // "Tamili & Brahmi" and "Grantha", in that order, none custom; a new
  // vector on every call.
  static std::vector<UnicodeCategory> GetDefaultCategories();
};

}  // namespace velmor::palette
