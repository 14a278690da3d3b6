// How long a test waits for what it expects (a window, an answer, a file,
// another program's output or exit) before it fails: long enough for a
// machine many times busier than it has processors. A wait ends as soon as
// its condition holds, so a passing test never waits it out; ctest's
// time-out (300 s) still ends a test that hangs.
#pragma once

namespace velmor::testing {

inline constexpr int kPatienceMs = 60000;

}  // namespace velmor::testing
