/*
 * Checks that SucceedsInChildProcess passes on the answer of work done in a child process, and
 * that an early exit, an exception, a crash or an overrun there comes back as false.
 */
#include "platform/child_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

using velmor::platform::SucceedsInChildProcess;
using namespace std::chrono_literals;

TEST(ChildProbe, ReportsWhatTheWorkAnsweredInTheChild) {
  EXPECT_TRUE(SucceedsInChildProcess([] { return true; }, 5s));
  EXPECT_FALSE(SucceedsInChildProcess([] { return false; }, 5s));
}

TEST(ChildProbe, TheCallerSurvivesAnExitAnExceptionOrACrashInTheChild) {
  // Exit code 0 alone is no success: the work has to return true.
  EXPECT_FALSE(SucceedsInChildProcess([]() -> bool { std::exit(0); }, 5s));
  EXPECT_FALSE(SucceedsInChildProcess([]() -> bool { throw std::runtime_error("bad"); }, 5s));
  EXPECT_FALSE(SucceedsInChildProcess([]() -> bool { std::abort(); }, 5s));
}

TEST(ChildProbe, TheChildDoesNotChangeTheCallersMemory) {
  int value = 1;
  EXPECT_TRUE(SucceedsInChildProcess(
      [&] {
        // The reference leads to the child's own copy of the memory.
        value = 2;
        return true;
      },
      5s));
  EXPECT_EQ(value, 1);
}

TEST(ChildProbe, AChildThatRunsTooLongIsStopped) {
  EXPECT_FALSE(SucceedsInChildProcess(
      [] {
        std::this_thread::sleep_for(60s);
        return true;
      },
      200ms));
}

}  // namespace
