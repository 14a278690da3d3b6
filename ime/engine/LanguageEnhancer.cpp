/*
 * Prints an enhancer's trace messages to standard output, flushing each one, while debugMode is
 * set.
 */
#include "ime/engine/LanguageEnhancer.h"

#include <iostream>

namespace velmor::engine::predictor {

void LanguageEnhancer::debugPrint(const std::string& message) const {
  if (!debugMode) return;
  std::cout << "[Enhancer Debug] " << message << '\n' << std::flush;
}

}  // namespace velmor::engine::predictor
