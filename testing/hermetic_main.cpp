// main() of every test program. Each test runs in its own process (ctest runs
// one test per process), so giving the process a fresh HOME, XDG folders and
// TMPDIR keeps every test away from the user's files and from other tests.
#include <gtest/gtest.h>

#include "testing/test_support.h"

int main(int argc, char** argv) {
  velmor::testing::PrepareTestProcess();
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  velmor::testing::FinishTestProcess();
  return rc;
}
