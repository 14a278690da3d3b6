// The messages of a GNU message catalog (.mo file) with their translations.
#pragma once

#include <string>
#include <vector>

namespace velmor::dictpack {

struct MoPair {
  std::string original;     // the message, without its context; the singular of a plural
  std::string translation;  // the first translated form
};

// Every translated message of `bytes`, a whole .mo file, in the catalog's
// order; the catalog header and untranslated messages are left out. Throws
// std::runtime_error naming the fault for a file that is not a sound catalog.
std::vector<MoPair> ReadMoPairs(const std::string& bytes);

}  // namespace velmor::dictpack
