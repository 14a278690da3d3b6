// The log category of the shared text, path and URL helpers.
#pragma once

#include "shared/log/Log.h"

namespace velmor::text {

inline constexpr log::Category kTextLog{"text"};

}  // namespace velmor::text
