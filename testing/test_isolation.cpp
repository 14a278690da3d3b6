/*
 * Undoes what a test does to its process and its folders. A GoogleTest listener pushes a snapshot
 * of the environment, the working folder and the entries of TestRoot() when a suite or a test
 * starts, and pops it to put them back when that one ends. MakeTestFolders() has to run before the
 * first snapshot, so that the variables pointing into TestRoot() are part of what is restored.
 */
#include "testing/test_isolation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/test_support.h"

extern char** environ;

namespace velmor::testing {
namespace fs = std::filesystem;

namespace {

// The test folders: the variable that names each and its place in TestRoot().
constexpr std::pair<const char*, const char*> kFolders[] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "home/.config"},
    {"XDG_DATA_HOME", "home/.local/share"},
    {"XDG_CACHE_HOME", "home/.cache"},
    {"XDG_STATE_HOME", "home/.local/state"},
    {"XDG_RUNTIME_DIR", "run"},
    {"TMPDIR", "tmp"},
};
// The folders of TestRoot() that hold them.
const std::set<std::string> kTopFolders = {"home", "run", "tmp"};
constexpr char kKeptFolder[] = "kept";

using Environment = std::map<std::string, std::string>;

Environment ReadEnvironment() {
  Environment variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    const auto eq = text.find('=');
    // Split at the first '=', so a value may hold more of them: A=b=c gives the name A and the
    // value b=c.
    if (eq != std::string::npos) variables[text.substr(0, eq)] = text.substr(eq + 1);
  }
  return variables;
}

// Only what differs is set again: other threads may be reading the
// environment.
void RestoreEnvironment(const Environment& saved) {
  // A copy is compared, because unsetenv() and setenv() change the very table that a walk over
  // environ reads.
  const Environment now = ReadEnvironment();
  for (const auto& [name, value] : now)
    if (!saved.count(name)) unsetenv(name.c_str());
  for (const auto& [name, value] : saved) {
    const auto current = now.find(name);
    if (current == now.end() || current->second != value) setenv(name.c_str(), value.c_str(), 1);
  }
}

std::set<std::string> RootEntries() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(TestRoot(), ec)) names.insert(entry.path().filename().string());
  return names;
}

// Removes `path`, also where a test left a folder it could not write.
void Remove(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (!ec) return;
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Entries of a folder without write permission cannot be unlinked. The rights are added before
    // the next increment, which is when the iterator descends into the folder. Symlinks are passed
    // over, since permissions() follows them and would change a folder outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
  if (ec) std::cerr << "Cannot remove " << path << " after the test: " << ec.message() << "\n";
}

void CreateTestFolders() {
  for (const auto& [variable, place] : kFolders) {
    const fs::path folder = TestRoot() / place;
    fs::create_directories(folder);
    // Replacing leaves exactly mode 0700, which the XDG specification asks of the runtime folder,
    // also where the folder already existed.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  }
}

// What a test or a test suite may change, as it was when it started.
struct Saved {
  Environment environment;
  // Empty when it could not be read; PutBack() then leaves the working folder alone.
  fs::path workingFolder;
  std::set<std::string> rootEntries;
};

class EachTestApart : public ::testing::EmptyTestEventListener {
 public:
  void OnTestSuiteStart(const ::testing::TestSuite&) override { Save(); }
  void OnTestStart(const ::testing::TestInfo&) override { Save(); }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    PutBack(std::string(test.test_suite_name()) + "." + test.name());
  }
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override { PutBack(suite.name()); }

 private:
  void Save() {
    std::error_code ec;
    m_saved.push_back({ReadEnvironment(), fs::current_path(ec), RootEntries()});
  }

  void PutBack(const std::string& name) {
    if (m_saved.empty()) return;
    const Saved saved = std::move(m_saved.back());
    m_saved.pop_back();
    std::error_code ec;
    // Done before the removal below: the test may have moved into one of its own folders, and a
    // process left in a removed folder has no valid current path.
    if (!saved.workingFolder.empty()) fs::current_path(saved.workingFolder, ec);
    RestoreEnvironment(saved.environment);

    // Read once the environment is back, so a test's own change to this variable does not decide
    // it.
    const bool keep = std::getenv("VELMOR_KEEP_TEST_DIR") != nullptr;
    const fs::path kept = TestRoot() / kKeptFolder / name;
    for (const std::string& entry : RootEntries()) {
      // If home, run, tmp and data were there at the start and the test added out, then home, run,
      // tmp and out are cleared and data stays.
      if (entry == kKeptFolder || (saved.rootEntries.count(entry) && !kTopFolders.count(entry))) continue;
      if (keep) {
        fs::create_directories(kept, ec);
        fs::rename(TestRoot() / entry, kept / entry, ec);
      } else {
        Remove(TestRoot() / entry);
      }
    }
    CreateTestFolders();
  }

  // Innermost last: a test's snapshot lies above its suite's. Variables set in SetUpTestSuite()
  // are therefore in each test's snapshot and last until the suite ends.
  std::vector<Saved> m_saved;
};

}  // namespace

void MakeTestFolders() {
  CreateTestFolders();
  for (const auto& [variable, place] : kFolders) setenv(variable, (TestRoot() / place).c_str(), 1);
}

// GoogleTest's listener list takes ownership of the object and deletes it.
void KeepEachTestApart() { ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestApart); }

}  // namespace velmor::testing
