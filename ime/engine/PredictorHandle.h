// What a handle of the flat interface holds, and how an engine answer becomes
// the caller's result array. Internal to the flat interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ime/engine/EngineRecords.h"
#include "ime/engine/EnhancedVectorPredictor.h"
#include "ime/engine/PredictorApi.h"

struct PredictorHandle {
  explicit PredictorHandle(bool debug) : engine(debug) {}

  velmor::engine::predictor::EnhancedVectorPredictor engine;
  // Every text the last prediction call handed out, NUL-terminated one after
  // the other in one block; replaced as a whole by the next call, so a text
  // never moves while it is in use.
  std::unique_ptr<char16_t[]> texts;
};

namespace velmor::engine::predictor {

// A new array of one record per candidate, in order, whose texts are the
// handle's new texts. With TARGET_SCRIPT_BRAHMI a word that converts is
// given in Brahmi with its Tamil form as annotation. The handle's earlier
// texts stay valid until the array is complete.
PredictorResult* flattenResults(PredictorHandle& handle, const std::vector<EnhancedPrediction>& candidates,
                                TargetScript script);

// Whether a next-word candidate stays for the typed `prefix` (not empty): it
// begins with the prefix, or, for a single short independent vowel, with that
// vowel's long form or diphthong.
bool keepsForPrefix(const std::u16string& word, const std::u16string& prefix);

}  // namespace velmor::engine::predictor
