#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

// The input method and the word-list editor learn into one file at the same
// time: with the busy timeout neither loses a word.
TEST_F(StoreTest, TwoProcessesLearnIntoOneFile) {
  constexpr int kCount = 150;
  std::vector<pid_t> children;
  for (const char* first : {"அ", "இ"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(USERDICT_LEARNER, USERDICT_LEARNER, m_path.c_str(), first, std::to_string(kCount).c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(pid);
  }
  // This process reads meanwhile, as the editor's lists do.
  bool more = false;
  for (int i = 0; i < 50; ++i) m_store.getWords(100, 1, more, L"");
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 2 * kCount + 1);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams"), 2 * kCount);
  // Each learner counted the shared word once per pair.
  EXPECT_EQ(wordInteger("frequency", L"பொது"), 2 * kCount);
  // Each learned word: once alone, once through its pair.
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words WHERE frequency = 2"), 2 * kCount);
}

// The editor uses its one store from several threads: transactions of two
// threads never interleave on the one connection.
TEST_F(StoreTest, ThreadsShareOneStore) {
  std::atomic<int> failures{0};
  auto work = [&](std::wstring first) {
    try {
      for (int i = 0; i < 100; ++i) {
        const std::wstring word = first + L"க";
        if (m_store.addSingleWord(word, std::nullopt, 1, 0, std::nullopt, 0) <= 0) ++failures;
        if (m_store.changeWordDetails(word, first, L"note") != kChangeDone) ++failures;
        m_store.deleteWord(word);
        if (m_store.addBigram(first, L"பொது", 0, 0) <= 0) ++failures;
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      ++failures;
    }
  };
  std::thread a(work, L"அ"), b(work, L"இ");
  a.join();
  b.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(wordInteger("frequency", L"பொது"), 200);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM annotations"), 0);
}

}  // namespace
}  // namespace velmor::userdict::testing
