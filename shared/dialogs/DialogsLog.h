// The log category of the desktop programs' shared dialogs and helpers.
#pragma once

#include "shared/log/Log.h"

namespace velmor::dialogs {

inline constexpr log::Category kDialogsLog{"dialogs"};

}  // namespace velmor::dialogs
