// Connections keyed with a key derived once per process: the same key the
// passphrase gives, so the file stays as it was and opens with the
// passphrase anywhere.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/StoreKeys.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

constexpr char kPassphrase[] = "a passphrase of the test";

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) text += {kDigits[c >> 4], kDigits[c & 0xF]};
  return text;
}

// The words of the store at `path` read through a connection keyed with
// `key` as it is (empty when the key does not read the file).
std::vector<std::string> WordsUnder(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  std::vector<std::string> words;
  sqlite3_exec(
      db, "SELECT word FROM words ORDER BY word",
      [](void* list, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(list)->push_back(values[0]);
        return 0;
      },
      &words, nullptr);
  sqlite3_close(db);
  return words;
}

TEST(StoreKeys, DerivedKeyReadsAndWritesTheFileAsThePassphraseDoes) {
  setenv("VELMOR_USERDICT_KEY", kPassphrase, 1);
  const std::string path = TestFile("kivrauser.data");
  {
    QuorinUserDictionary store;  // a new file: keyed with the passphrase
    ASSERT_TRUE(store.initialize(path));
    ASSERT_GT(store.addWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  }
  const std::string salt = ReadFile(path).substr(0, 16);
  const std::string key = StoreKeyFor(path, kPassphrase);
  EXPECT_EQ(key, "x'" + key.substr(2, 64) + Hex(salt) + "'");
  EXPECT_EQ(WordsUnder(path, key), std::vector<std::string>{"அம்மா"});
  {
    QuorinUserDictionary store;  // keyed with the derived key
    ASSERT_TRUE(store.initialize(path));
    ASSERT_GT(store.addWord(L"அப்பா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  }
  // The file keeps its salt, and the passphrase alone reads what was written.
  EXPECT_EQ(ReadFile(path).substr(0, 16), salt);
  EXPECT_EQ(WordsUnder(path, kPassphrase), (std::vector<std::string>{"அப்பா", "அம்மா"}));
  // Another passphrase is derived for itself and does not read the file.
  const std::string other = StoreKeyFor(path, "another passphrase");
  EXPECT_NE(other, key);
  EXPECT_TRUE(WordsUnder(path, other).empty());
}

TEST(StoreKeys, PassphraseGoesAsItIsWhereNoDerivationApplies) {
  const std::string rawKey = "x'00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff'";
  WriteFile(TestRoot() / "short.data", "0123456789");
  {
    sqlite3* db = nullptr;  // a plain SQLite file
    ASSERT_EQ(sqlite3_open(TestFile("plain.data").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  WriteFile(TestRoot() / "encrypted.data", std::string(4096, 'x'));
  const struct {
    std::string file, passphrase;
  } cases[] = {
      {"missing.data", kPassphrase}, {"short.data", kPassphrase}, {"plain.data", kPassphrase},
      {"encrypted.data", rawKey},    {"encrypted.data", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StoreKeyFor((TestRoot() / c.file).string(), c.passphrase), c.passphrase) << c.file;
  EXPECT_NE(StoreKeyFor((TestRoot() / "encrypted.data").string(), kPassphrase), kPassphrase);
}

TEST(StoreKeys, CallersAtOnceShareOneDerivation) {
  setenv("VELMOR_USERDICT_KEY", kPassphrase, 1);
  const std::string path = (TestRoot() / "kivrauser.data").string();
  WriteFile(path, std::string(4096, '\x5a'));
  std::vector<std::string> keys(4);
  std::vector<std::thread> callers;
  callers.emplace_back([&path] { PrepareStoreKey(path); });
  for (std::string& key : keys) callers.emplace_back([&key, &path] { key = StoreKeyFor(path, kPassphrase); });
  for (std::thread& caller : callers) caller.join();
  for (const std::string& key : keys) EXPECT_EQ(key, keys.front());
  EXPECT_EQ(keys.front().size(), 99u);
}

// Keying a connection reads the file's salt without letting go of this
// process's hold on the file: another process that opens and closes the
// store meanwhile (the word-list editor, while the input method learns)
// still finds this process's connection, and leaves the write-ahead log it
// writes to in place; what this process writes afterwards is in the file.
TEST(StoreKeys, KeyingAConnectionKeepsThisProcesssHoldOnTheFile) {
  setenv("VELMOR_USERDICT_KEY", kPassphrase, 1);
  const std::string path = TestFile("kivrauser.data");
  QuorinUserDictionary store;
  ASSERT_TRUE(store.initialize(path));
  ASSERT_GT(store.addWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  // A second connection of this process keyed while the first is open, as
  // the learning worker's write lock is.
  sqlite3* second = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &second, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(KeyStoreConnection(second, path), SQLITE_OK);
  sqlite3_close(second);

  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    execl(USERDICT_LEARNER, USERDICT_LEARNER, path.c_str(), "இ", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_TRUE(std::filesystem::exists(path + "-wal")) << "the other process deleted the log this one writes to";
  ASSERT_GT(store.addWord(L"அப்பா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  const std::vector<std::string> words = WordsUnder(path, StoreKeyFor(path, kPassphrase));
  EXPECT_NE(std::find(words.begin(), words.end(), "அப்பா"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "பொது"), words.end());  // the other process's pair
}

// The files this process has open.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Each keying reads the file's salt through a connection of its own, which it
// closes: a store opened and closed again and again (each program opens
// several connections, the learning worker one more after each trouble)
// leaves no descriptor behind.
TEST(StoreKeys, OpeningAndClosingTheStoreLeavesNoFileOpen) {
  setenv("VELMOR_USERDICT_KEY", kPassphrase, 1);
  const std::string path = TestFile("kivrauser.data");
  {
    QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(path));
    ASSERT_GT(store.addWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  }
  const std::size_t before = OpenDescriptors();
  for (int i = 0; i < 200; ++i) {
    QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(path)) << i;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(KeyStoreConnection(other, path), SQLITE_OK);
    sqlite3_close(other);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace velmor::userdict::testing
