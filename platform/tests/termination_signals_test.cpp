// SIGTERM and SIGINT reach a callback on a thread of their own, once; the
// next one has the default action again.
#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "testing/child_program.h"

namespace {

bool HasDefaultAction(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_DFL;
}

TEST(TerminationSignals, TheFirstSignalIsHandedToTheCallbackOnItsOwnThread) {
  std::atomic<int> received{0};
  std::atomic<bool> otherThread{false};
  const auto caller = std::this_thread::get_id();
  velmor::platform::CallOnTerminationSignal([&](int signal) {
    otherThread = std::this_thread::get_id() != caller;
    received = signal;
  });
  EXPECT_FALSE(HasDefaultAction(SIGTERM));
  EXPECT_FALSE(HasDefaultAction(SIGINT));
  ASSERT_EQ(::raise(SIGINT), 0);
  ASSERT_TRUE(velmor::testing::PollUntil([&] { return received != 0; }));
  EXPECT_EQ(received, SIGINT);
  EXPECT_TRUE(otherThread);
  // A second signal would end the process: both are back to the default.
  EXPECT_TRUE(HasDefaultAction(SIGTERM));
  EXPECT_TRUE(HasDefaultAction(SIGINT));
  // The callback is dropped before the test's variables go.
  velmor::platform::CallOnTerminationSignal(nullptr);
}

}  // namespace
