// The wall clock that usage records and reports are stamped with. Tests
// replace it to get fixed times.
#pragma once

#include <ctime>
#include <functional>

namespace velmor::support {

// The current calendar time (seconds since the epoch).
std::time_t CurrentTime();

// Makes CurrentTime() answer from `clock`; an empty function restores the
// system clock.
void SetClockForTesting(std::function<std::time_t()> clock);

}  // namespace velmor::support
