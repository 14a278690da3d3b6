// The log category of the console (the manager program's window and tasks).
#pragma once

#include "shared/log/Log.h"

namespace velmor::console {

inline constexpr log::Category kManagerLog{"manager"};

}  // namespace velmor::console
