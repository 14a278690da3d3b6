// One candidate row of the model look-ups (and of the pipelines built on them).
#pragma once

#include <cstdint>
#include <string>

#include "ime/engine/Uint24.h"

namespace velmor::engine {

struct PredictionResult {
  std::u16string word;
  // Ranking weight: the node's frequency for completions and pattern rows,
  // the row's frequency for n-gram rows.
  uint16_t frequency = 0;
  Uint24 wordId;  // 0: a word the model does not know
  // Context words the row was predicted from: 0 completion, 1 pair, 2 triple.
  int32_t contextLength = 0;
  Uint24 contextId1;        // pair: the previous word; triple: the word two back
  Uint24 contextId2;        // triple: the previous word
  int32_t isUserNgram = 0;  // 1 for rows made from the user's pairs or triples
  bool isUserWord = false;
  int32_t userFrequency = 0;  // the user dictionary's count of the word
  int64_t lastUsed = 0;       // the word's last use, Unix seconds
};

}  // namespace velmor::engine
