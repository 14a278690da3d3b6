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
#include "userdict/StoreError.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

// The input method and the word-list editor learn into one file at the same
// time: waiting out each other's lock, neither loses a word nor counts one
// twice.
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

// Another program takes the write lock at the worst moments of a pair or
// triple: it holds the lock when the add begins and lets it go once the
// store has given up waiting (its busy wait ends at once here), then takes it
// again when the row of the pair or triple is about to be written. The add is
// written whole or not at all, so a caller that tries it again (as the input
// method's learning does) counts every word and the row once.
struct LockTimes {
  RawDb* other = nullptr;
  const char* rowTable = nullptr;
  bool contended = true;  // only the first add meets the other program
  bool holding = false;
  bool retaken = false;

  static int giveUp(void* self, int) {
    auto* times = static_cast<LockTimes*>(self);
    if (times->holding) {
      times->other->exec("COMMIT");
      times->holding = false;
    }
    return 0;
  }
  static int watch(void* self, int action, const char* table, const char*, const char*, const char*) {
    auto* times = static_cast<LockTimes*>(self);
    if (times->contended && !times->retaken && action == SQLITE_INSERT && table != nullptr &&
        std::string(table) == times->rowTable) {
      times->other->exec("BEGIN IMMEDIATE");
      times->holding = times->retaken = true;
    }
    return SQLITE_OK;
  }
};

TEST_F(StoreTest, APairOrTripleMeetingAnotherWriterIsCountedOnce) {
  struct Case {
    const char* rowTable;
    std::vector<std::wstring> words;
  };
  const Case cases[] = {{"bigrams", {L"அம்மா", L"அப்பா"}}, {"trigrams", {L"நான்", L"வீடு", L"போனேன்"}}};
  sqlite3* db = QuorinUserDictionaryTestAccess::connection(m_store);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowTable);
    RawDb other(m_path);
    LockTimes times{&other, c.rowTable};
    const auto add = [&] {
      return c.words.size() == 2 ? m_store.addBigram(c.words[0], c.words[1], 0, 0)
                                 : m_store.addTrigram(c.words[0], c.words[1], c.words[2], 0, 0);
    };
    other.exec("BEGIN IMMEDIATE");
    times.holding = true;
    sqlite3_busy_handler(db, &LockTimes::giveUp, &times);
    sqlite3_set_authorizer(db, &LockTimes::watch, &times);
    EXPECT_THROW(add(), StoreError);
    for (const std::wstring& word : c.words) EXPECT_EQ(wordInteger("frequency", word), -1) << U8(word);
    if (times.holding) other.exec("COMMIT");
    times.contended = false;
    EXPECT_GT(add(), 0);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    sqlite3_busy_handler(db, nullptr, nullptr);
    for (const std::wstring& word : c.words) EXPECT_EQ(wordInteger("frequency", word), 1) << U8(word);
    EXPECT_EQ(raw().integer(std::string("SELECT frequency FROM ") + c.rowTable), 1);
  }
}

}  // namespace
}  // namespace velmor::userdict::testing
