// Small text helpers of the support code.
#pragma once

#include <cstddef>
#include <string>

namespace velmor::support {

// The text, followed by as many "*" as it lacks to reach `length`; text that
// is long enough comes back unchanged.
std::string padInputHex(const std::string& text, std::size_t length);

}  // namespace velmor::support
