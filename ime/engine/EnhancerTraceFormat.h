// Number formats of the enhancer's trace lines.
#pragma once

#include <string>

namespace velmor::engine::predictor {

// Fixed notation with six digits after the point ("0.900000").
std::string traceFloat(float value);

// A UTF-16 unit as four upper-case hexadecimal digits ("0BB2").
std::string traceUnitHex(char16_t unit);

}  // namespace velmor::engine::predictor
