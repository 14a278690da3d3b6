// Helpers shared by the suite's tests.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::testing {

// Called by the tests' main() before anything else: sets the variables the
// build wrote beside the test program ("<program>.env": VELMOR_SOURCE_DIR,
// VELMOR_BINARY_DIR and the test's own), points HOME, the XDG folders and
// TMPDIR into a fresh folder (TestRoot()), keeps the machine's programs,
// desktop entries and settings out (hermetic_environment.h), and has each
// test's changes put back when it ends (test_isolation.h).
void PrepareTestProcess();
// Removes TestRoot() (kept when VELMOR_KEEP_TEST_DIR is set).
void FinishTestProcess();

// The fresh folder this test process runs in (also HOME, TMPDIR and the XDG
// folders' parent).
const std::filesystem::path& TestRoot();

// A new empty folder inside TestRoot().
std::filesystem::path MakeTempDir(const std::string& stem = "dir");

// Whole-file helpers for fixtures (binary-safe).
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// The source tree, for fixtures kept beside the tests.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

// Registers, in the test's own XDG_DATA_HOME, a desktop handler for URLs of
// `scheme` (a .desktop file plus the mimeinfo.cache entry that
// update-desktop-database would write), and returns once this process's GIO
// answers with it. The handler records the URL it is given; WaitForOpenedUrl
// returns it, or "(not opened)" when none came within kPatienceMs.
std::filesystem::path RegisterRecordingUrlHandler(const std::string& scheme);
std::string WaitForOpenedUrl(const std::filesystem::path& record);

// Captures what the process writes to its standard output or standard error
// file descriptor (C stdio and C++ streams alike) while alive.
class CaptureFd {
 public:
  explicit CaptureFd(int fd);
  ~CaptureFd();
  CaptureFd(const CaptureFd&) = delete;
  CaptureFd& operator=(const CaptureFd&) = delete;
  // Stops capturing (if still capturing) and returns everything captured.
  std::string Finish();

 private:
  int m_fd;
  int m_saved = -1;
  std::filesystem::path m_file;
  bool m_finished = false;
  std::string m_text;
};

}  // namespace velmor::testing
