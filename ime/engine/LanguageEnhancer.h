// The language-specific layer of the prediction engine: variant forms of what
// was typed, and the scoring and ordering of candidates.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ime/engine/EngineRecords.h"
#include "ime/engine/PredictionResult.h"
#include "ime/engine/ScoringConfig.h"
#include "ime/engine/TraceText.h"

namespace velmor::engine::predictor {

// Variant words with their weights, in the order they were made.
using WeightedVariations = std::vector<std::pair<std::u16string, float>>;

class LanguageEnhancer {
 public:
  LanguageEnhancer() = default;
  virtual ~LanguageEnhancer() = default;
  LanguageEnhancer(const LanguageEnhancer&) = delete;
  LanguageEnhancer& operator=(const LanguageEnhancer&) = delete;

  // Scores the candidates against the typed prefix, adds their variants as
  // the options ask, and orders the rows by score.
  virtual std::vector<EnhancedPrediction> enhancePredictions(const std::vector<PredictionResult>& candidates,
                                                             const std::u16string& prefix,
                                                             const EnhancementOptions& options) = 0;
  // Scores and orders candidates found by the consonant skeleton `pattern`
  // of the typed prefix.
  virtual std::vector<EnhancedPrediction> enhancePatternPredictions(const std::vector<PredictionResult>& candidates,
                                                                    const std::u16string& pattern,
                                                                    const std::u16string& prefix) = 0;
  // True when `b` differs from `a` only by one or two letter confusions.
  virtual bool hasOnlyAllowedVariations(const std::u16string& a, const std::u16string& b) const = 0;
  virtual void configure(const ScoringConfig& newConfig) = 0;
  virtual void setDebugMode(bool enabled) = 0;
  // Variant forms of a typed prefix, the prefix itself first.
  virtual WeightedVariations generatePrefixVariations(const std::u16string& prefix) const = 0;

  // A debug line of the category "enhancer", only while the debug flag is on
  // (the messages carry typed text): a constant text, or a function that
  // builds the line.
  template <typename Line>
  void debugPrint(Line&& line) const {
    if (debugMode) log::Debug(kEnhancerLog, std::forward<Line>(line));
  }

  bool isDebugMode() const { return debugMode; }

 protected:
  ScoringConfig config;
  bool debugMode = false;
};

}  // namespace velmor::engine::predictor
