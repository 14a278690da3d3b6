// The order of ranked candidates: highest score first.
#pragma once

#include <vector>

#include "ime/engine/EngineRecords.h"

namespace velmor::engine::predictor {

// Sorts by descending score. Candidates of equal score keep their relative
// order, and a score that is not a number (only a misconfigured weight can
// make one) sorts last instead of upsetting the sort.
void sortByScore(std::vector<EnhancedPrediction>& rows);

}  // namespace velmor::engine::predictor
