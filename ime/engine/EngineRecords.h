// Records passed between the engine's layers: one ranked candidate and the
// options of one word-prediction call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ime/engine/EngineEnums.h"

namespace velmor::engine {

// One candidate of the engine, ranked by `score`.
struct EnhancedPrediction {
  std::u16string word;
  uint32_t frequency = 0;    // the 16-bit frequency of the source row, widened
  uint32_t wordId = 0;       // 24-bit model word id; 0 when none
  float similarity = 1.0f;   // 1.0 for a candidate that is not a variation
  bool isVariation = false;  // made from a character variation or a pattern
  bool isDialectal = false;  // made from a dialectal pattern
  float score = 0.0f;        // higher is better
  std::u16string annotation;
  bool isUserWord = false;
  bool isEmoji = false;
  int32_t userFrequency = 0;
  int64_t lastUsed = 0;  // Unix seconds
};

// Options of one word-prediction call. The defaults are the values the flat
// interface passes.
struct EnhancementOptions {
  bool useCharacterVariations = true;
  bool useDialectalPatterns = false;
  float minSimilarity = 0.8f;
  size_t maxVariations = 3;
  int32_t annotationType = ANNOTATION_NONE;  // an AnnotationDataType value
};

}  // namespace velmor::engine
