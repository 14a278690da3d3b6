// The abstract language-model predictor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime/engine/PredictionResult.h"

namespace velmor::engine {

class Predictor {
 public:
  virtual ~Predictor() = default;

  // Loads the model file at `modelPath`; true when the whole model loaded.
  virtual bool initialize(const std::string& modelPath) = 0;
  // Completions of `prefix`, most frequent first, at most `maxResults`.
  virtual std::vector<PredictionResult> getWordPredictions(const std::u16string& prefix, size_t maxResults) = 0;
  // Words that follow `firstWord` (pairs) or `firstWord secondWord` (triples
  // when `secondWord` is not empty), most frequent first.
  virtual std::vector<PredictionResult> getNgramPredictions(const std::u16string& firstWord,
                                                            const std::u16string& secondWord, size_t maxResults) = 0;
  virtual std::optional<std::u16string> getShortcutExpansion(const std::u16string& word) = 0;
  virtual void dumpWords(int32_t limit) = 0;
  virtual void dumpNgrams(bool bigrams, bool withWords, int32_t limit) = 0;
  virtual void dumpShortcuts(bool withWords, int32_t limit, bool byPriority) = 0;
};

}  // namespace velmor::engine
