// The operations a prediction engine adds to the model predictor: a language
// enhancer, the enhanced word pipeline, scoring weights and the trace switch.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ime/engine/EngineRecords.h"
#include "ime/engine/LanguageEnhancer.h"
#include "ime/engine/ScoringConfig.h"

namespace velmor::engine::predictor {

class EnhancedPredictor {
 public:
  virtual ~EnhancedPredictor() = default;

  // Takes ownership of the enhancer; one held before is destroyed.
  virtual void setLanguageEnhancer(std::unique_ptr<LanguageEnhancer> enhancer) = 0;
  // Ranked completions of `prefix`, merged with the user's own words.
  virtual std::vector<EnhancedPrediction> getEnhancedWordPredictions(const std::u16string& prefix, size_t maxResults,
                                                                     const EnhancementOptions& options) = 0;
  virtual void configureScoringSystem(const ScoringConfig& config) = 0;
  virtual void setDebugMode(bool enabled) = 0;
};

}  // namespace velmor::engine::predictor
