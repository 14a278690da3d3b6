// The reader program's log category. Its trace lines carry the text being
// read, so they are debug lines, written (and built) only while the debug
// setting is on.
#pragma once

#include "shared/log/Log.h"

namespace velmor::reader {

inline constexpr log::Category kReaderLog{"reader"};

}  // namespace velmor::reader
