// Confusable-letter variants of a typed prefix, with up to two letters
// exchanged.
//
// The number of two-letter variants grows with the square of the prefix's
// length, and the engine looks every variant up in the model and in the
// user dictionary on each keystroke. So the list is bounded: a prefix whose
// full list fits the bound gets it whole and in order; a longer one keeps
// every single-letter variant (the closest ones, weight 0.8 and above) and
// fills the room left with two-letter variants in the usual order.
#include "ime/engine/TamilPrefixVariations.h"

#include <algorithm>
#include <unordered_set>

#include "ime/engine/TamilEnhancer.h"

namespace velmor::engine::predictor {

namespace {

size_t RowsFrom(char16_t unit) {
  return static_cast<size_t>(std::count_if(TamilEnhancer::characterVariations.begin(),
                                           TamilEnhancer::characterVariations.end(),
                                           [unit](const TamilVariation& row) { return row.from == unit; }));
}

}  // namespace

WeightedVariations buildPrefixVariations(const std::u16string& prefix, size_t maxEntries) {
  WeightedVariations variations = {{prefix, 1.0f}};
  if (prefix.size() < 2 || maxEntries <= 1) return variations;

  size_t singles = 0;
  for (char16_t unit : prefix) singles += RowsFrom(unit);
  const size_t singleRoom = std::min(singles, maxEntries - 1);
  size_t pairRoom = maxEntries - 1 - singleRoom;
  size_t singlesLeft = singleRoom;

  std::unordered_set<std::u16string> seen = {prefix};
  const auto& table = TamilEnhancer::characterVariations;
  for (size_t i = 0; i < prefix.size() && singlesLeft > 0; ++i) {
    for (const TamilVariation& first : table) {
      if (first.from != prefix[i]) continue;
      if (singlesLeft == 0) break;
      std::u16string once = prefix;
      once[i] = static_cast<char16_t>(first.to);
      if (!seen.insert(once).second) continue;
      --singlesLeft;
      variations.emplace_back(once, first.similarity);
      for (size_t j = i + 1; j < once.size() && pairRoom > 0; ++j) {
        for (const TamilVariation& second : table) {
          if (second.from != once[j]) continue;
          std::u16string twice = once;
          twice[j] = static_cast<char16_t>(second.to);
          if (!seen.insert(twice).second) continue;
          variations.emplace_back(std::move(twice), first.similarity * second.similarity);
          if (--pairRoom == 0) break;
        }
      }
    }
  }
  return variations;
}

WeightedVariations TamilEnhancer::generatePrefixVariations(const std::u16string& prefix) const {
  return buildPrefixVariations(prefix, kMaxPrefixVariations);
}

}  // namespace velmor::engine::predictor
