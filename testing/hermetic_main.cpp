// main() of every test program. The process gets a fresh HOME, XDG folders
// and TMPDIR, away from the user's files; each test's changes are put back
// when it ends, so the tests of a program run whole keep apart as well as
// under ctest, which runs one test per process.
#include <gtest/gtest.h>

#include "testing/test_support.h"

int main(int argc, char** argv) {
  velmor::testing::PrepareTestProcess();
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  velmor::testing::FinishTestProcess();
  return rc;
}
