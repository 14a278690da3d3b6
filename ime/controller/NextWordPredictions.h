// The candidates of a composition: the n-grams after the remembered context
// words filtered by the typed prefix, else the completions of the typed text
// (getNextWordPredictions). The request copies what it needs of the
// controller, so it runs on the engine thread while the controller goes on.
#pragma once

#include <string>
#include <vector>

#include "ime/controller/Prediction.h"
#include "ime/engine/EngineEnums.h"

namespace velmor::ime {

class PredictionEngine;

struct NextWordQuery {
  std::u16string typed;          // the composition
  std::u16string lastCommitted;  // the context words
  std::u16string earlierCommitted;
  TargetScript targetScript = TARGET_SCRIPT_TAMIL;
  AnnotationDataType annotationType = ANNOTATION_NONE;
  bool phoneticLayout = true;  // keyboard layout 0: a trailing pulli is left out of the n-gram prefix
};

// At most ten predictions, possibly none (also without a predictor, and when
// the engine fails).
std::vector<Prediction> GetNextWordPredictions(PredictionEngine* predictor, const NextWordQuery& query);

}  // namespace velmor::ime
