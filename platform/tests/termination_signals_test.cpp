// SIGTERM and SIGINT reach a callback on a thread of their own, once per
// call; the next one has the default action again until the next call.
#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "testing/child_program.h"

namespace {

using velmor::platform::CallOnTerminationSignal;

sighandler_t Action(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

class TerminationSignals : public ::testing::Test {
 protected:
  // The callback is dropped before the test's variables go, and the
  // process's actions come back.
  ~TerminationSignals() override { CallOnTerminationSignal(nullptr); }
};

TEST_F(TerminationSignals, EachCallHandsTheNextSignalToTheCallbackOnItsOwnThread) {
  // A second call after a signal was handled (a program that starts its
  // windows again, the next test of a process) catches the next signal too.
  for (const int signal : {SIGINT, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::atomic<int> received{0};
    std::atomic<bool> otherThread{false};
    const auto caller = std::this_thread::get_id();
    CallOnTerminationSignal([&](int number) {
      otherThread = std::this_thread::get_id() != caller;
      received = number;
    });
    // Raised with the default action, the signal would end the test program.
    ASSERT_NE(Action(SIGTERM), SIG_DFL);
    ASSERT_NE(Action(SIGINT), SIG_DFL);
    ASSERT_EQ(::raise(signal), 0);
    ASSERT_TRUE(velmor::testing::PollUntil([&] { return received != 0; }));
    EXPECT_EQ(received, signal);
    EXPECT_TRUE(otherThread);
    // A second signal would end the process: both are back to the default.
    EXPECT_EQ(Action(SIGTERM), SIG_DFL);
    EXPECT_EQ(Action(SIGINT), SIG_DFL);
    CallOnTerminationSignal(nullptr);
  }
}

TEST_F(TerminationSignals, WithoutACallbackTheActionsFromBeforeComeBack) {
  // SIGINT ignored, as a shell starts a program in the background.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
  const sighandler_t termination = Action(SIGTERM);
  CallOnTerminationSignal([](int) {});
  CallOnTerminationSignal([](int) {});
  EXPECT_NE(Action(SIGINT), SIG_IGN);
  EXPECT_NE(Action(SIGTERM), termination);
  CallOnTerminationSignal(nullptr);
  EXPECT_EQ(Action(SIGINT), SIG_IGN);
  EXPECT_EQ(Action(SIGTERM), termination);
  // Dropping it again changes nothing.
  CallOnTerminationSignal(nullptr);
  EXPECT_EQ(Action(SIGINT), SIG_IGN);
  ::sigaction(SIGINT, &before, nullptr);
}

}  // namespace
