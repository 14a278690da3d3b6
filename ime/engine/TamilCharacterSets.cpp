#include "ime/engine/TamilCharacterSets.h"

#include <cstdint>

namespace velmor::engine {

namespace {

// Membership of the Tamil block (U+0B80..U+0BFF), one bit per set, built at
// compile time so that every thread sees the finished tables.
enum : uint8_t { kConsonant = 1, kVowelSign = 2, kVowel = 4 };

constexpr std::array<uint8_t, 0x80> BuildMembership() {
  std::array<uint8_t, 0x80> table{};
  for (char16_t c : kTamilConsonants) table[c - 0x0B80] |= kConsonant;
  for (char16_t c : kVowelSigns) table[c - 0x0B80] |= kVowelSign;
  for (char16_t c : kTamilVowels) table[c - 0x0B80] |= kVowel;
  return table;
}

constexpr std::array<uint8_t, 0x80> kMembership = BuildMembership();

inline bool Has(char16_t unit, uint8_t set) {
  return unit >= 0x0B80 && unit < 0x0C00 && (kMembership[unit - 0x0B80] & set) != 0;
}

}  // namespace

bool isTamilConsonant(char16_t unit) { return Has(unit, kConsonant); }
bool isVowelSign(char16_t unit) { return Has(unit, kVowelSign); }
bool isTamilVowel(char16_t unit) { return Has(unit, kVowel); }

}  // namespace velmor::engine
