// main() of every test program. Each test runs in its own process (ctest runs
// one test per process), so giving the process a fresh HOME, XDG folders and
// TMPDIR keeps every test away from the user's files and from other tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/test_support.h"

int main(int argc, char** argv) {
  velmor::testing::LoadBuildEnvironment();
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
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  if (!getenv("VELMOR_KEEP_TEST_DIR")) {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  return rc;
}
