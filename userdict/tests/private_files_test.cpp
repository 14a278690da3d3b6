// The person's learned words and preferences are theirs alone: the folders
// that hold them are made 0700 and the files 0600, and those an earlier
// version left open to others are closed at the next start. Another user of
// the machine (a child process that becomes "nobody") can read none of them.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/preferences_suite.h"
#include "shared/text/UrlHelpers.h"
#include "testing/test_support.h"
#include "userdict/DatabasePath.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::userdict {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Whether the user "nobody" can open `path` for reading (a file) or list it
// (a folder). Only root can become another user.
bool OtherUserCanRead(const fs::path& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::_exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the child could not become another user";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can try as another user";
    // Folders up to the data and configuration folders as Debian makes a
    // home: others may enter, so only the suite's own modes keep them out.
    for (fs::path at = getenv("XDG_DATA_HOME"); at != velmor::testing::TestRoot().parent_path(); at = at.parent_path())
      fs::permissions(at, fs::perms(0755));
    fs::permissions(getenv("XDG_CONFIG_HOME"), fs::perms(0755));
  }

  // What the input method and the word-list editor do at start: find the
  // shared folder, open the store in it, learn a word.
  fs::path StartWithAWord() {
    const std::string folder = text::AppGroupApplicationSupportDirectory("group.com.velmor.kivra");
    EXPECT_FALSE(folder.empty());
    const fs::path path = userDictionaryPathIn(folder);
    QuorinUserDictionary store;
    EXPECT_TRUE(store.initialize(path.string()));
    EXPECT_GT(store.addWord(L"அம்மா", std::nullopt, 0, 2000, std::nullopt, 0), 0);
    return path;
  }

  std::vector<fs::path> FoldersOf(const fs::path& store) {
    const fs::path container = fs::path(getenv("XDG_DATA_HOME")) / "group.com.velmor.kivra";
    return {container, container / "Library", store.parent_path()};
  }
};

TEST_F(PrivateFiles, AnotherUserCannotReadTheLearnedWords) {
  const fs::path store = StartWithAWord();
  for (const auto& folder : FoldersOf(store)) {
    EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    EXPECT_FALSE(OtherUserCanRead(folder)) << folder;
  }
  EXPECT_EQ(ModeOf(store), 0600u);
  EXPECT_FALSE(OtherUserCanRead(store));
}

TEST_F(PrivateFiles, FoldersAndFilesOpenToOthersAreClosedAtTheNextStart) {
  const fs::path store = StartWithAWord();
  auto preferences = platform::PreferencesSuite::Open("group.com.velmor.kivra");
  ASSERT_TRUE(preferences);
  ASSERT_TRUE(preferences->Set("k", std::string("v")));
  preferences.reset();

  // As an earlier version left them.
  const fs::path config = fs::path(getenv("XDG_CONFIG_HOME")) / "velmor";
  const fs::path preferencesFile = config / "group.com.velmor.kivra.json";
  for (const auto& folder : FoldersOf(store)) fs::permissions(folder, fs::perms(0755));
  fs::permissions(config, fs::perms(0755));
  fs::permissions(store, fs::perms(0644));
  fs::permissions(preferencesFile, fs::perms(0644));
  ASSERT_TRUE(OtherUserCanRead(store));
  ASSERT_TRUE(OtherUserCanRead(preferencesFile));

  EXPECT_EQ(StartWithAWord(), store);
  ASSERT_TRUE(platform::PreferencesSuite::Open("group.com.velmor.kivra"));
  for (const auto& folder : FoldersOf(store)) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
  EXPECT_EQ(ModeOf(config), 0700u);
  EXPECT_EQ(ModeOf(store), 0600u);
  EXPECT_EQ(ModeOf(preferencesFile), 0600u);
  EXPECT_FALSE(OtherUserCanRead(store));
  EXPECT_FALSE(OtherUserCanRead(preferencesFile));
}

TEST_F(PrivateFiles, LogFilesACrashedCopyLeftOpenToOthersAreClosed) {
  const fs::path store = StartWithAWord();
  // A copy killed with the store open leaves its write-ahead log and shared
  // memory files beside the store; an earlier version left them 0644.
  const pid_t child = ::fork();
  if (child == 0) {
    auto* killed = new QuorinUserDictionary;  // never closed
    const bool learned =
        killed->initialize(store.string()) && killed->addWord(L"அப்பா", std::nullopt, 0, 2000, std::nullopt, 0) > 0;
    ::_exit(learned ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const auto& folder : FoldersOf(store)) fs::permissions(folder, fs::perms(0755));
  const std::vector<fs::path> files = {store, store.string() + "-wal", store.string() + "-shm"};
  for (const auto& file : files) {
    ASSERT_TRUE(fs::exists(file)) << file;
    fs::permissions(file, fs::perms(0644));
    ASSERT_TRUE(OtherUserCanRead(file)) << file;
  }

  QuorinUserDictionary reopened;
  ASSERT_TRUE(reopened.initialize(store.string()));
  EXPECT_TRUE(reopened.findWordDetails(L"அப்பா").has_value());  // the log was taken in, not lost
  for (const auto& file : files) {
    EXPECT_EQ(ModeOf(file), 0600u) << file;
    EXPECT_FALSE(OtherUserCanRead(file)) << file;
  }
}

}  // namespace
}  // namespace velmor::userdict
