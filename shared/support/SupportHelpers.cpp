/*
 * Pads short text on the right: "ab12" with length 6 becomes "ab12**".
 */
#include "shared/support/SupportHelpers.h"

namespace velmor::support {

std::string padInputHex(const std::string& text, std::size_t length) {
  // Returning here keeps the unsigned subtraction below from wrapping.
  if (text.size() >= length) return text;
  return text + std::string(length - text.size(), '*');
}

}  // namespace velmor::support
