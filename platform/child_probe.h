// Trying work that may end the whole process (a library that calls exit() on
// bad input) in a child process first, so that the caller survives it.
#pragma once

#include <chrono>
#include <functional>

namespace velmor::platform {

// Runs `work` in a forked child process and reports whether it returned true
// there. False when the child cannot be started, ends any other way (exit,
// crash, exception), or is still running after `limit` (it is then killed).
// Nothing the child does changes the caller's memory.
bool SucceedsInChildProcess(const std::function<bool()>& work, std::chrono::milliseconds limit);

}  // namespace velmor::platform
