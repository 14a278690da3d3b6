// The weights a language enhancer scores candidates with.
#pragma once

#include <array>

namespace velmor::engine::predictor {

// Weights common to every language. Kept for configuration; the Tamil
// formulas read only the factors of TamilScoringFactors.
class ScoringConfig {
 public:
  virtual ~ScoringConfig() = default;

  std::array<float, 6> baseWeights = {1.0f, 0.8f, 0.6f, 0.7f, 0.3f, 0.1f};
};

// The factors of the Tamil score (see TamilEnhancer::calculateVariationScore
// and calculateVariationTypeWeight).
class TamilScoringFactors : public ScoringConfig {
 public:
  float positionStartWeight = 0.9f;        // position ratio below 0.2
  float positionMiddleWeight = 0.7f;       // position ratio from 0.2 to 0.8
  float positionEndWeight = 0.8f;          // position ratio above 0.8
  float dialectalWeight = 0.6f;            // candidates made by a dialectal rewrite
  float structureMiddleWeight = 0.95f;     // position ratio 0.3 to 0.7, no compound join
  float structureEndWeight = 0.85f;        // position ratio above 0.7
  float structureStartWeight = 0.85f;      // position ratio below 0.3
  float compoundJoinWeight = 0.9f;         // position ratio 0.3 to 0.7 at a compound join
  float exactMatchBoost = 1.5f;            // candidate equal to the typed prefix
  float shortWordFactor = 0.85f;           // fewer than 4 units
  float mediumWordFactor = 1.1f;           // 4 or 5 units
  float longWordFactor = 0.9f;             // 6 or 7 units
  float veryLongWordFactor = 0.8f;         // 8 units or more
  float consonantVariationWeight = 0.9f;   // differs from the prefix by a confusable consonant
  float vowelVariationWeight = 0.98f;      // differs from the prefix by a vowel sign
  float multipleVariationPenalty = 0.85f;  // both kinds of difference at once
  float offPositionWeight = 0.98f;         // a difference away from the position under test
};

}  // namespace velmor::engine::predictor
