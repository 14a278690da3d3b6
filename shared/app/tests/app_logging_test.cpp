// The programs' log: the toolkit's messages go to the suite's log, which
// writes to standard error under tests and to the system log (with the
// program's identifier) otherwise; never a modal box.
#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdlib>

#include "shared/app/AppLogging.h"
#include "shared/log/Log.h"
#include "testing/test_support.h"

namespace {

using velmor::testing::CaptureFd;

class AppLogging : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("VELMOR_LOG_STDERR");
    unsetenv("VELMOR_DEBUG");
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Max);
    velmor::log::Install({});
  }
};

TEST_F(AppLogging, UnderTestsEveryMessageGoesToStandardError) {
  setenv("VELMOR_LOG_STDERR", "1", 1);
  velmor::app::InstallLogTarget("skeleton_tests");
  EXPECT_NE(dynamic_cast<velmor::app::ToolkitLogTarget*>(wxLog::GetActiveTarget()), nullptr);
  CaptureFd err(2);
  wxLogError("Another instance is running, but unable to communicate with it.");
  wxLog::FlushActive();
  EXPECT_EQ(err.Finish(), "skeleton_tests: [app] Another instance is running, but unable to communicate with it.\n");
}

TEST_F(AppLogging, WithTheDebugSettingOnDebugMessagesAreWrittenToo) {
  unsetenv("VELMOR_LOG_STDERR");
  // With the debug setting on, the system log's lines are also written to
  // standard error, where the test can see them.
  setenv("VELMOR_DEBUG", "1", 1);
  velmor::app::PrepareToolkit();
  velmor::app::InstallLogTarget("skeleton_tests");
  CaptureFd err(2);
  wxLogError("Cannot open the dictionary");
  wxLogDebug("a debug line");
  wxLog::FlushActive();
  EXPECT_EQ(err.Finish(), "skeleton_tests: [app] Cannot open the dictionary\nskeleton_tests: [app] a debug line\n");
}

TEST_F(AppLogging, DebugMessagesAreDroppedUnlessTheDebugSettingIsOn) {
  setenv("VELMOR_LOG_STDERR", "1", 1);
  unsetenv("VELMOR_DEBUG");
  velmor::app::PrepareToolkit();
  velmor::app::InstallLogTarget("skeleton_tests");
  CaptureFd err(2);
  wxLogDebug("typed text that must not be logged");
  wxLogInfo("an informational line");
  wxLog::FlushActive();
  EXPECT_EQ(err.Finish(), "skeleton_tests: [app] an informational line\n");
}

}  // namespace
