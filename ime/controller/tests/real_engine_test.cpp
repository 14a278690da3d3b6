// The whole controller over the real engine: learning reaches the user
// dictionary and comes back as a candidate, seeding, removal, Brahmi, and
// learning while another program holds the store's write lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "ime/controller/tests/controller_fixture.h"
#include "ime/controller/tests/engine_session.h"
#include "testing/patience.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"

extern char** environ;

namespace velmor::ime::testing {
namespace {

class RealEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { m_engine = MakeRealEngine(); }
  void Start(bool seeds = false, std::vector<std::pair<std::string, SettingValue>> settings = {}) {
    headless::HeadlessOptions options = RealEngineOptions(m_engine, seeds);
    options.settings = std::move(settings);
    m_session = std::make_unique<headless::HeadlessSession>(std::move(options));
  }
  void Type(const std::string& keys) {
    std::string error;
    ASSERT_TRUE(m_session->type(keys, &error)) << error;
  }
  void Drain() { m_session->drainLearning(); }
  const std::vector<Candidate>& Candidates() { return m_session->server().candidatesWindow().candidateItems(); }
  bool Offered(const std::u16string& word, CandidateSource source) {
    for (const Candidate& c : Candidates())
      if (c.text == word && c.source == source) return true;
    return false;
  }
  bool Stored(const std::u16string& word) {
    userdict::QuorinUserDictionary store;
    EXPECT_TRUE(store.initialize(m_engine.userDictionary()));
    return store.getWordDetails(text::u16stringToWstring(word)) != L"WordNotFound";
  }
  // The store's count of the word (0 when it is not stored), read from its
  // data-file export.
  int Frequency(const std::u16string& word) {
    userdict::QuorinUserDictionary store;
    EXPECT_TRUE(store.initialize(m_engine.userDictionary()));
    const std::string file = (velmor::testing::MakeTempDir() / "store.json").string();
    EXPECT_TRUE(store.exportDatabaseToJson(file, false));
    const nlohmann::json document = nlohmann::json::parse(velmor::testing::ReadFile(file), nullptr, false);
    const nlohmann::json words = document.is_object()
                                     ? document.value("data", nlohmann::json::object()).value("words", nlohmann::json())
                                     : nlohmann::json();
    if (!words.is_array()) {
      ADD_FAILURE() << "no words in the export";
      return 0;
    }
    for (const nlohmann::json& row : words)
      if (row.value("word", std::string()) == text::utf16ToUtf8(word)) return row.value("frequency", 0);
    return 0;
  }

  RealEngine m_engine;
  std::unique_ptr<headless::HeadlessSession> m_session;
};

TEST_F(RealEngineTest, ACommittedWordComesBackFromTheUserDictionary) {
  Start(false, {{"spaceCommitsBestWord", false}});
  Type("a");
  EXPECT_FALSE(Offered(u"அம்மா", CandidateSource::userdb));
  Type("<BS> a m m A <SPACE> a m m A <SPACE>");
  EXPECT_EQ(text::utf16ToUtf8(m_session->client().text()), "அம்மா அம்மா ");
  Drain();
  Type("a");
  EXPECT_TRUE(Offered(u"அம்மா", CandidateSource::userdb));
  EXPECT_TRUE(m_session->server().candidatesWindow().isVisible());
}

TEST_F(RealEngineTest, SeedsOnlyAnEmptyStore) {
  Start(true);
  std::shared_ptr<PredictionEngine> predictor = m_session->server().predictors().getPredictor();
  EXPECT_EQ(predictor->getAnnotationsCount(), 6);
  m_session.reset();
  {
    userdict::QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(m_engine.userDictionary()));
    EXPECT_TRUE(store.removeAnnotationForWord(L"அம்மா"));
  }
  Start(true);  // a new process over a store with annotations: nothing imported
  EXPECT_EQ(m_session->server().predictors().getPredictor()->getAnnotationsCount(), 5);
}

TEST_F(RealEngineTest, OptionDeleteBlacklistsAModelWord) {
  Start();
  Type("k a l a");
  ASSERT_TRUE(Offered(u"கலை", CandidateSource::bundled));
  auto& window = m_session->server().candidatesWindow();
  for (int i = 0; i < 5 && window.selectedCandidate().value_or(Candidate{}).text != u"கலை"; ++i) Type("<RIGHT>");
  ASSERT_EQ(window.selectedCandidate()->text, u"கலை");
  Type("<OPT-BS>");
  EXPECT_FALSE(Offered(u"கலை", CandidateSource::bundled));
  Type("<SPACE> k a l a");
  EXPECT_TRUE(Offered(u"கலம்", CandidateSource::bundled));
  EXPECT_FALSE(Offered(u"கலை", CandidateSource::bundled));
}

TEST_F(RealEngineTest, BrahmiCommitInsertsTheConversionAndLearnsTamil) {
  Start(false, {{"targetScript", std::string("Tamili/Brahmi")}, {"spaceCommitsBestWord", false}});
  Type("p A l <SPACE>");
  EXPECT_EQ(m_session->client().text(), PredictionEngine::convertToBrahmi(u"பால்") + u" ");
  EXPECT_NE(m_session->client().text(), u"பால் ");
  Drain();
  EXPECT_TRUE(Stored(u"பால்"));
}

// Lets the start derive the user dictionary's key only once released.
struct KeyGate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  void wait() {
    std::unique_lock lock(mutex);
    opened.wait(lock, [this] { return open; });
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
};

// Runs the main loop's tasks until `condition` holds (or a long while has
// passed); the engine thread goes on by itself meanwhile.
bool RunUntil(headless::HeadlessSession& session, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(velmor::testing::kPatienceMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (session.shell().runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class StoreOpeningLateTest : public RealEngineTest {
 protected:
  // A session whose start waits for the gate before it opens the store; keys
  // do not wait for the engine.
  void StartGated() {
    headless::HeadlessOptions options = RealEngineOptions(m_engine);
    options.settings = {{"spaceCommitsBestWord", false}};
    options.server.predictors.prepareStoreKey = [gate = m_gate](const std::string&) { gate->wait(); };
    options.createController = false;
    m_session = std::make_unique<headless::HeadlessSession>(std::move(options));
    m_session->setSettling(false);
    m_session->createController();
  }
  void TearDown() override { m_gate->release(); }

  std::shared_ptr<KeyGate> m_gate = std::make_shared<KeyGate>();
};

TEST_F(StoreOpeningLateTest, KeysGetTheModelsCandidatesThenTheStoresAndNothingLearnedIsLost) {
  {
    userdict::QuorinUserDictionary store;
    ASSERT_TRUE(store.initialize(m_engine.userDictionary()));
    ASSERT_GT(store.addWord(L"கலவை", std::nullopt, 1, 0, std::nullopt, 0), 0);
  }
  StartGated();
  // A word typed and committed at once comes out right, and so does the next
  // word's composition, whose candidates come from the model alone.
  Type("a p p A <SPACE> k a l a");
  EXPECT_EQ(text::utf16ToUtf8(m_session->client().text()), "அப்பா ");
  EXPECT_EQ(text::utf16ToUtf8(m_session->client().markedText()), "கல");
  ASSERT_TRUE(RunUntil(*m_session, [&] { return Offered(u"கலை", CandidateSource::bundled); }));
  EXPECT_FALSE(Offered(u"கலவை", CandidateSource::userdb));
  EXPECT_FALSE(m_session->server().predictors().started());
  // Once the store is open the composition's candidates come again, with the
  // store's word.
  m_gate->release();
  ASSERT_TRUE(RunUntil(*m_session, [&] { return Offered(u"கலவை", CandidateSource::userdb); }));
  EXPECT_TRUE(Offered(u"கலை", CandidateSource::bundled));
  // What was committed before the store opened is learned.
  m_session->setSettling(true);
  Drain();
  EXPECT_TRUE(Stored(u"அப்பா"));
}

TEST_F(StoreOpeningLateTest, APageThePersonActedOnStaysWhenTheStoreOpens) {
  StartGated();
  Type("k a l a");
  ASSERT_TRUE(RunUntil(*m_session, [&] { return Offered(u"கலை", CandidateSource::bundled); }));
  const CandidateWindow& window = m_session->server().candidatesWindow();
  Type("<RIGHT>");
  const int selected = window.selectedIndex();
  const std::vector<Candidate> page = Candidates();
  m_gate->release();
  m_session->setSettling(true);
  m_session->settle();
  EXPECT_EQ(window.selectedIndex(), selected);
  EXPECT_EQ(Candidates().size(), page.size());
  // The next key's candidates come with the store.
  Type("m");
  EXPECT_TRUE(m_session->server().predictors().started());
  EXPECT_TRUE(Offered(u"கலம்", CandidateSource::bundled));
}

// Starts the lock holder; its standard output is read from `out`, and it
// keeps the lock (at least `milliseconds`) until `in` is closed.
pid_t HoldLock(const std::string& database, int milliseconds, int& out, int& in) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  int inputFds[2];  // closed on exec: only the holder keeps the lock's pipe open
  if (pipe2(inputFds, O_CLOEXEC) != 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_adddup2(&actions, inputFds[0], 0);
  posix_spawn_file_actions_addclose(&actions, inputFds[1]);
  const std::string holder = STORE_LOCK_HOLDER;
  const std::string duration = std::to_string(milliseconds);
  char* argv[] = {const_cast<char*>(holder.c_str()), const_cast<char*>(database.c_str()),
                  const_cast<char*>(duration.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, holder.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  close(inputFds[0]);
  out = pipeFds[0];
  in = inputFds[1];
  return pid;
}

std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

TEST_F(RealEngineTest, NoWordIsLostWhileAnotherProgramHoldsTheWriteLock) {
  Start(false, {{"spaceCommitsBestWord", false}});
  // Twenty words of two syllables each, new to the store.
  const char* consonants[] = {"k", "c", "t", "p", "m"};
  const char* vowels[] = {"a", "i", "u", "e"};
  std::vector<std::string> keys;
  for (const char* c : consonants)
    for (const char* v : vowels)
      keys.push_back(std::string(c) + " " + v + " " + (std::string(c) == "m" ? "p" : "m") + " " + v);
  ASSERT_EQ(keys.size(), 20u);

  // What typing them learns when no other program holds the lock: each
  // word's count (its pairs and triples count it too).
  std::map<std::u16string, int> unlocked;
  for (const std::string& word : keys) {
    Type(word);
    unlocked[m_session->controller().typedString()] = 0;
    Type("<SPACE>");
  }
  Type("t a m i <ESC> <RET>");
  Drain();
  for (auto& [word, count] : unlocked) count = Frequency(word);
  m_session.reset();
  m_engine = MakeRealEngine();  // a new, empty store
  Start(false, {{"spaceCommitsBestWord", false}});

  int out = -1;
  int in = -1;
  const pid_t holder = HoldLock(m_engine.userDictionary(), 5000, out, in);
  ASSERT_GT(holder, 0);
  ASSERT_EQ(ReadLine(out), "locked");
  std::vector<std::u16string> committed;
  for (const std::string& word : keys) {
    Type(word);
    committed.push_back(m_session->controller().typedString());
    Type("<SPACE>");
  }
  // Every key has been answered while the lock is still held, and
  // predictions still work.
  pollfd released{out, POLLIN, 0};
  EXPECT_EQ(poll(&released, 1, 0), 0) << "the lock was released before the typing ended";
  EXPECT_GT(m_session->server().predictors().learning()->pending(), 0u);
  Type("t a m i");
  EXPECT_TRUE(Offered(u"தமிழ்", CandidateSource::bundled));
  Type("<ESC> <RET>");

  close(in);  // the lock goes once held for its time
  EXPECT_EQ(ReadLine(out), "released");
  int status = 0;
  waitpid(holder, &status, 0);
  close(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Drain();
  // Each word is learned as without the lock: neither dropped nor counted
  // again when its write is tried anew after the wait.
  ASSERT_EQ(committed.size(), unlocked.size());
  for (const std::u16string& word : committed) {
    ASSERT_EQ(unlocked.count(word), 1u) << text::utf16ToUtf8(word);
    EXPECT_EQ(Frequency(word), unlocked[word]) << text::utf16ToUtf8(word);
    EXPECT_GE(unlocked[word], 1) << text::utf16ToUtf8(word);
  }
}

}  // namespace
}  // namespace velmor::ime::testing
