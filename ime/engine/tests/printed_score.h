// Scores printed for comparison in the enhancer's tests.
#pragma once

#include <cstdio>
#include <string>

namespace velmor::enginetest {

// A float to eight significant digits: enough to tell one single-precision
// score from the next.
inline std::string Printed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.8g", static_cast<double>(value));
  return text;
}

}  // namespace velmor::enginetest
