// The log category of the platform layer's own lines.
#pragma once

#include "shared/log/Log.h"

namespace velmor::platform {

inline constexpr log::Category kPlatformLog{"platform"};

}  // namespace velmor::platform
