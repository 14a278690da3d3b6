#include "ime/engine/EnhancerTraceFormat.h"

#include <charconv>

namespace velmor::engine::predictor {

// std::to_chars ignores the locale, so a trace reads the same whatever
// locale the host program set.
std::string traceFloat(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

std::string traceUnitHex(char16_t unit) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3, value = unit; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
  return text;
}

}  // namespace velmor::engine::predictor
