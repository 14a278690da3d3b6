// Construction and configuration of the Tamil enhancer.
#include "ime/engine/TamilEnhancer.h"

#include <chrono>

namespace velmor::engine::predictor {

namespace {

// Whole seconds; the cast drops the fraction.
int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

TamilEnhancer::TamilEnhancer() : clock(SystemNow) {}

void TamilEnhancer::setDebugMode(bool enabled) { debugMode = enabled; }

// An empty function selects the system clock, since calling an empty std::function throws.
void TamilEnhancer::setClock(Clock now) { clock = now ? std::move(now) : Clock(SystemNow); }

void TamilEnhancer::configure(const ScoringConfig& newConfig) {
  // A Tamil configuration goes whole into factors, its base weights included, and leaves config as
  // it was.
  if (const auto* tamil = dynamic_cast<const TamilScoringFactors*>(&newConfig)) {
    factors = *tamil;
  } else {
    config.baseWeights = newConfig.baseWeights;
  }
}

}  // namespace velmor::engine::predictor
