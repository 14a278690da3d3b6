// The log category of the word-list editor.
#pragma once

#include "shared/log/Log.h"

namespace velmor::wordbench {

inline constexpr log::Category kWordbenchLog{"wordbench"};

}  // namespace velmor::wordbench
