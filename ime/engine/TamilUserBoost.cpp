// The scoring frequency of a word from the user dictionary.
#include <cmath>
#include <cstdint>
#include <limits>

#include "ime/engine/TamilEnhancer.h"

namespace velmor::engine::predictor {

uint32_t TamilEnhancer::userScoringFrequency(uint32_t frequency, int32_t userFrequency, int64_t lastUsed, int64_t now) {
  // Whole days since the last use. A last use in the future (a clock set
  // back, an imported file) counts as today rather than as negative days,
  // which would raise the weight and divide by zero at -10 days.
  int64_t days = 0;
  if (lastUsed < now)
    days = static_cast<int64_t>((static_cast<uint64_t>(now) - static_cast<uint64_t>(lastUsed)) / 86400);
  const float recency = 1.0f / (static_cast<float>(days) * 0.1f + 1.0f);

  // 1.5^(count - 2) x 200 x recency, in single precision as the scores are.
  float boost = static_cast<float>(std::pow(1.5, static_cast<double>(userFrequency) - 2.0));
  boost = boost * 200.0f;
  boost = boost * recency;

  // From a count of 44 the sum no longer fits 32 bits (and from 221 the
  // boost is infinite): it is taken in double precision and saturates, so
  // the most used words stay on top.
  constexpr double kMax = std::numeric_limits<uint32_t>::max();
  const double total = std::trunc(static_cast<double>(boost)) + static_cast<double>(frequency);
  if (!(total < kMax)) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(total);
}

}  // namespace velmor::engine::predictor
