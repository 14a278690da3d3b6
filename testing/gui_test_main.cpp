// main() of the window tests: the same fresh HOME, XDG folders and TMPDIR as
// every test process (PrepareTestProcess), a private X server of its own
// (private_display.h), then one wxWidgets application for the whole program. Logging goes to standard error, so a
// wxLogError never opens a modal box, and a failed wx assertion fails the
// test instead of asking the user.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>

#include "testing/private_display.h"
#include "testing/test_support.h"

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond.utf8_str() << " in " << func.utf8_str() << ": "
                                        << msg.utf8_str();
}

int RunTests(char* program) {
  // Listing the tests (at build time, with no display) needs no toolkit.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // Its authorization file lies beside the test folders, which are emptied
  // after each test.
  velmor::testing::StartPrivateDisplay(velmor::testing::TestRoot());
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {program, nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "Cannot start the toolkit (is DISPLAY set?)\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxSetAssertHandler(FailOnAssert);
  const int rc = RUN_ALL_TESTS();
  wxEntryCleanup();
  velmor::testing::StopPrivateDisplay();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  velmor::testing::PrepareTestProcess();
  ::testing::InitGoogleTest(&argc, argv);
  // Every way out removes the process's fresh folder, the listing at build
  // time included.
  const int rc = RunTests(argv[0]);
  velmor::testing::FinishTestProcess();
  return rc;
}
