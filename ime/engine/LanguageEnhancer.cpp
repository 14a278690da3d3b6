#include "ime/engine/LanguageEnhancer.h"

#include <iostream>

namespace velmorime::predictor {

void LanguageEnhancer::debugPrint(const std::string& message) const {
  if (!debugMode) return;
  std::cout << "[Enhancer Debug] " << message << '\n' << std::flush;
}

}  // namespace velmorime::predictor
