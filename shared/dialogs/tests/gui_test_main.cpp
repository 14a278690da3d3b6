// main() of the window tests: the same fresh HOME, XDG folders and TMPDIR as
// every test process (testing/hermetic_main.cpp), then one wxWidgets
// application for the whole program. Logging goes to standard error, so a
// wxLogError never opens a modal box, and a failed wx assertion fails the
// test instead of asking the user.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/test_support.h"

namespace {

void MakeHermetic() {
  const auto& root = velmor::testing::TestRoot();
  namespace fs = std::filesystem;
  const std::pair<const char*, const char*> folders[] = {
      {"HOME", "home"},
      {"XDG_CONFIG_HOME", "home/.config"},
      {"XDG_DATA_HOME", "home/.local/share"},
      {"XDG_CACHE_HOME", "home/.cache"},
      {"XDG_RUNTIME_DIR", "run"},
      {"TMPDIR", "tmp"},
  };
  for (const auto& [var, sub] : folders) {
    fs::path p = root / sub;
    fs::create_directories(p);
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
    setenv(var, p.c_str(), 1);
  }
}

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond.utf8_str() << " in " << func.utf8_str() << ": "
                                        << msg.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
  MakeHermetic();
#ifdef VELMOR_TEST_GTK_THEME
  // A program built to test another appearance (for example "Adwaita:dark").
  setenv("GTK_THEME", VELMOR_TEST_GTK_THEME, 1);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time, with no display) needs no toolkit.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "Cannot start the toolkit (is DISPLAY set?)\n");
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxSetAssertHandler(FailOnAssert);
  const int rc = RUN_ALL_TESTS();
  wxEntryCleanup();
  if (!getenv("VELMOR_KEEP_TEST_DIR")) {
    std::error_code ec;
    std::filesystem::remove_all(velmor::testing::TestRoot(), ec);
  }
  return rc;
}
