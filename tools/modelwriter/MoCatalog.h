// Reading the translated texts of a GNU message catalog (.mo file).
#pragma once

#include <string>
#include <vector>

namespace velmor::modelwriter {

// The translations of `bytes`, a whole .mo file: every plural form of every
// message except the catalog header (the translation of the empty message).
// Throws std::runtime_error naming the fault for a file that is not a sound
// catalog.
std::vector<std::string> ReadMoTranslations(const std::string& bytes);

}  // namespace velmor::modelwriter
