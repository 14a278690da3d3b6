// The programs' log target: standard error under tests, the system log (with
// the program's identifier) otherwise; never a modal box.
#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdlib>

#include "shared/app/AppLogging.h"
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
  }
};

TEST_F(AppLogging, UnderTestsEveryMessageGoesToStandardError) {
  setenv("VELMOR_LOG_STDERR", "1", 1);
  velmor::app::InstallLogTarget("skeleton_tests");
  EXPECT_NE(dynamic_cast<wxLogStderr*>(wxLog::GetActiveTarget()), nullptr);
  CaptureFd err(2);
  wxLogError("Another instance is running, but unable to communicate with it.");
  wxLog::FlushActive();
  EXPECT_NE(err.Finish().find("Another instance is running, but unable to communicate with it."), std::string::npos);
}

TEST_F(AppLogging, OtherwiseTheSystemLogUnderTheProgramsName) {
  unsetenv("VELMOR_LOG_STDERR");
  velmor::app::InstallLogTarget("skeleton_tests");
  EXPECT_NE(dynamic_cast<velmor::app::SystemLogTarget*>(wxLog::GetActiveTarget()), nullptr);
  // With the debug setting on, the system log's lines are also written to
  // standard error, where the test can see them.
  setenv("VELMOR_DEBUG", "1", 1);
  velmor::app::PrepareToolkit();
  CaptureFd err(2);
  wxLogError("Cannot open the dictionary");
  wxLogDebug("a debug line");
  wxLog::FlushActive();
  const std::string text = err.Finish();
  EXPECT_NE(text.find("skeleton_tests: Cannot open the dictionary"), std::string::npos) << text;
  EXPECT_NE(text.find("skeleton_tests: a debug line"), std::string::npos) << text;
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
  const std::string text = err.Finish();
  EXPECT_EQ(text.find("typed text"), std::string::npos) << text;
  EXPECT_NE(text.find("an informational line"), std::string::npos) << text;
}

}  // namespace
