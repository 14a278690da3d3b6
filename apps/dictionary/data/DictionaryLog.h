// The log category of the dictionary program and its data.
#pragma once

#include "shared/log/Log.h"

namespace velmor::dictdata {

inline constexpr log::Category kDictionaryLog{"dictionary"};

}  // namespace velmor::dictdata
