// One prediction as the controller and the candidate window see it, copied
// out of the engine's result array.
#pragma once

#include <cstdint>
#include <string>

namespace velmor::ime {

struct Prediction {
  std::u16string word;
  // A meaning, a transliteration or, in the Brahmi target script, the Tamil
  // word; empty when the engine gave none.
  std::u16string annotation;
  double frequency = 0;
  std::int32_t wordId = 0;
  float finalScore = 0;
  bool userWord = false;
  bool isEmoji = false;

  friend bool operator==(const Prediction&, const Prediction&) = default;
};

}  // namespace velmor::ime
