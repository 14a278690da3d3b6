// The log category of the speech engine and its text preparation.
#pragma once

#include "shared/log/Log.h"

namespace velmor::tts {

inline constexpr log::Category kTtsLog{"tts"};

}  // namespace velmor::tts
