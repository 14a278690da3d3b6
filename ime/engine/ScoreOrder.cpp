/*
 * Sorts the rows in place with a comparator that stays a strict weak ordering even when scores are
 * NaN.
 */
#include "ime/engine/ScoreOrder.h"

#include <algorithm>
#include <cmath>

namespace velmor::engine::predictor {

void sortByScore(std::vector<EnhancedPrediction>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const EnhancedPrediction& a, const EnhancedPrediction& b) {
    // NaN is never ahead, so two NaNs tie.
    if (std::isnan(a.score)) return false;
    return std::isnan(b.score) || a.score > b.score;
  });
}

}  // namespace velmor::engine::predictor
