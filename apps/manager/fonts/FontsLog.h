// The log category of the font installation and the add-on font packs.
#pragma once

#include "shared/log/Log.h"

namespace velmor::fonts {

inline constexpr log::Category kFontsLog{"fonts"};

}  // namespace velmor::fonts
