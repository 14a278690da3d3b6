// The generator behind TamilEnhancer::generatePrefixVariations, with its
// entry limit as a parameter (the benchmark measures the unlimited list).
#pragma once

#include <cstddef>
#include <string>

#include "ime/engine/LanguageEnhancer.h"

namespace velmor::engine::predictor {

// The prefix (weight 1.0), then for each position in turn each single-letter
// variant followed by its two-letter variants with a later position. At most
// `maxEntries` entries (at least the prefix itself).
WeightedVariations buildPrefixVariations(const std::u16string& prefix, size_t maxEntries);

}  // namespace velmor::engine::predictor
