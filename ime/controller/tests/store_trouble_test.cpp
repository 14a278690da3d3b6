// Learning when the user dictionary cannot take it: a write held back keeps
// its job and writes it whole later; a user dictionary that does not open
// is told once and left as it is; on a full disk the learned words are kept
// until there is space again, then written exactly once; after a burst of
// learning the write-ahead log is folded back. A word is written a moment
// after its key, at once when drained or at the end.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ime/controller/LearningQueue.h"
#include "ime/controller/tests/engine_session.h"
#include "ime/controller/tests/fake_prediction_engine.h"
#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/child_program.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "userdict/DatabaseKey.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/StoreKeys.h"

namespace velmor::ime::testing {
namespace {

using velmor::testing::PollUntil;
namespace fs = std::filesystem;

constexpr int kWait = velmor::testing::kPatienceMs;  // the deadline of every wait

TEST(LearningQueueHeld, AJobHeldBackIsWrittenWholeLater) {
  auto fake = std::make_shared<FakePredictionEngine>();
  fake->failNext("addBigram", 2, PredictorError::Kind::StoreUnavailable);
  std::atomic<int> held{0}, writable{0};
  LearningQueueOptions options;
  options.retryInterval = std::chrono::milliseconds(1);
  options.onHeld = [&held] { ++held; };
  options.onWritable = [&writable] { ++writable; };
  LearningQueue queue([fake] { return fake; }, nullptr, options);
  queue.enqueue({u"பால்", 0, false, u"காலை", u"", true, false});
  queue.enqueue({u"கலை", 0, false, u"பால்", u"காலை", true, true});
  EXPECT_TRUE(PollUntil([&] { return queue.pending() == 0 && !queue.held(); }, kWait));
  // A job is one write of the store (its word and pair together or not at
  // all): the job held back is tried again whole, the third try taken, and
  // the next job waits for it.
  EXPECT_EQ(fake->callsStartingWith("add"),
            (std::vector<std::string>{"addWord(பால்,0)", "addBigram(காலை,பால்)", "addWord(பால்,0)", "addBigram(காலை,பால்)",
                                      "addWord(பால்,0)", "addBigram(காலை,பால்)", "addWord(கலை,0)", "addBigram(பால்,கலை)",
                                      "addTrigram(காலை,பால்,கலை)"}));
  EXPECT_EQ(held, 1);
  EXPECT_EQ(writable, 1);
}

TEST(LearningQueueHeld, ARefusedWordIsDroppedAndTheRestGoesOn) {
  auto fake = std::make_shared<FakePredictionEngine>();
  fake->failNext("addWord", 1, PredictorError::Kind::InternalError);
  std::atomic<int> held{0};
  LearningQueueOptions options;
  options.onHeld = [&held] { ++held; };
  LearningQueue queue([fake] { return fake; }, nullptr, options);
  queue.enqueue({u"பால்", 0, false, u"காலை", u"", true, false});
  EXPECT_TRUE(queue.drain());
  EXPECT_EQ(fake->callsStartingWith("add"), (std::vector<std::string>{"addWord(பால்,0)", "addBigram(காலை,பால்)"}));
  EXPECT_EQ(held, 0);
}

TEST(LearningQueueDelay, AWordWaitsUntilItsKeyHasGoneButNotPastADrainOrTheEnd) {
  auto fake = std::make_shared<FakePredictionEngine>();
  LearningQueueOptions options;
  options.writeDelay = std::chrono::hours(1);
  {
    LearningQueue queue([fake] { return fake; }, nullptr, options);
    queue.enqueue({u"பால்", 0, false, u"", u"", false, false});
    EXPECT_FALSE(PollUntil([&] { return !fake->callsStartingWith("add").empty(); }, 200));
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_TRUE(queue.drain());
    EXPECT_EQ(fake->callsStartingWith("add"), (std::vector<std::string>{"addWord(பால்,0)"}));
    queue.enqueue({u"கலை", 0, false, u"", u"", false, false});
  }
  EXPECT_EQ(fake->callsStartingWith("add"), (std::vector<std::string>{"addWord(பால்,0)", "addWord(கலை,0)"}));
}

// Keys of `count` different two-syllable words, new to the example model's
// user dictionary.
std::vector<std::string> WordKeys(size_t count) {
  const char* consonants[] = {"k", "c", "t", "p", "m"};
  const char* vowels[] = {"a", "i", "u", "e"};
  std::vector<std::string> keys;
  for (const char* c : consonants)
    for (const char* v : vowels)
      if (keys.size() < count) keys.push_back(std::string(c) + " " + v + " " + (c[0] == 'm' ? "p" : "m") + " " + v);
  return keys;
}

class StoreTroubleTest : public ::testing::Test {
 protected:
  void SetUp() override { m_engine = MakeRealEngine(); }
  // `seeds`: the input method's seed files are among its resources, and the
  // candidates show their annotations.
  void Start(bool seeds = false) {
    headless::HeadlessOptions options = RealEngineOptions(m_engine, seeds);
    options.settings = {{"spaceCommitsBestWord", false}, {"showAnnotations", seeds}};
    PredictorStartup& predictors = options.server.predictors;
    predictors.learning.retryInterval = std::chrono::milliseconds(20);
    predictors.learning.foldDelay = std::chrono::milliseconds(0);
    if (m_prepareStoreKey) predictors.prepareStoreKey = m_prepareStoreKey;
    predictors.openLearningPredictor = [this](const std::string& path) {
      ++m_learningOpens;
      std::shared_ptr<PredictionEngine> predictor = PredictionEngine::Create(false);
      predictor->setUserDictionary(path);
      return predictor;
    };
    m_session = std::make_unique<headless::HeadlessSession>(std::move(options));
  }
  void Type(const std::string& keys) {
    std::string error;
    ASSERT_TRUE(m_session->type(keys, &error)) << error;
  }
  // Types each word and a space; the words as committed.
  std::vector<std::u16string> TypeWords(const std::vector<std::string>& keys) {
    std::vector<std::u16string> committed;
    for (const std::string& word : keys) {
      Type(word);
      committed.push_back(m_session->controller().typedString());
      Type("<SPACE>");
    }
    return committed;
  }
  LearningQueue& Learning() { return *m_session->server().predictors().learning(); }
  // Whether the candidates of the composition offer the word from that
  // source (with that annotation, when one is given).
  bool Offered(const std::u16string& word, CandidateSource source, std::optional<std::u16string> annotation = {}) {
    const std::vector<Candidate>& candidates = m_session->server().candidatesWindow().candidateItems();
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
      return c.text == word && c.source == source && (!annotation || c.annotation == *annotation);
    });
  }
  std::u16string Selected() {
    return m_session->server().candidatesWindow().selectedCandidate().value_or(Candidate{}).text;
  }
  // Waits until the learning worker has folded the store's log back after
  // its burst (the log's file empty).
  bool LogFoldedBack() {
    const fs::path log = m_engine.userDictionary() + "-wal";
    return PollUntil([&] { return fs::exists(log) && fs::file_size(log) == 0; }, kWait);
  }
  const std::vector<headless::HeadlessShell::Alert>& Alerts() {
    m_session->shell().runPending();
    return m_session->shell().alerts();
  }

  RealEngine m_engine;
  std::atomic<int> m_learningOpens{0};
  // Derives the user dictionary's key in place of the store's own (none: the
  // store's).
  std::function<void(const std::string&)> m_prepareStoreKey;
  std::unique_ptr<headless::HeadlessSession> m_session;
};

// A store file made under another key than the input method's.
std::string StoreUnderAnotherKey() {
  const fs::path path = velmor::testing::MakeTempDir("other") / "kivrauser.data";
  const char* const variable = "VELMOR_USERDICT_KEY";
  const std::string key = std::getenv(variable) ? std::getenv(variable) : "";
  setenv(variable, "x'00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff'", 1);
  {
    userdict::QuorinUserDictionary store;
    EXPECT_TRUE(store.initialize(path.string()));
    EXPECT_GT(store.addSingleWord(L"அம்மா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  }
  setenv(variable, key.c_str(), 1);
  return velmor::testing::ReadFile(path);
}

// A store of the right key cut short: the first pages are there, the rest is
// gone.
std::string TruncatedStore() {
  const fs::path path = velmor::testing::MakeTempDir("cut") / "kivrauser.data";
  {
    userdict::QuorinUserDictionary store;
    EXPECT_TRUE(store.initialize(path.string()));
    for (wchar_t a = L'க'; a <= L'ன'; ++a)
      for (wchar_t b = L'க'; b <= L'ன'; ++b) store.addSingleWord({a, b, L'ு'}, std::nullopt, 1, 0, std::nullopt, 0);
  }
  const std::string bytes = velmor::testing::ReadFile(path);
  return bytes.substr(0, bytes.size() / 2);
}

TEST_F(StoreTroubleTest, AUserDictionaryThatDoesNotOpenIsToldOnceAndLeftAsItIs) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string junk(64 * 1024, '\0');
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919 + 13) % 251);
  const Case cases[] = {{"junk", junk}, {"another key", StoreUnderAnotherKey()}, {"truncated", TruncatedStore()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_engine = MakeRealEngine();
    m_learningOpens = 0;
    velmor::testing::WriteFile(m_engine.userDictionary(), c.bytes);
    Start();
    const std::vector<std::u16string> committed = TypeWords(WordKeys(4));
    EXPECT_FALSE(m_session->client().text().empty());
    // The learning worker tries the file again and again; the person hears
    // of it once.
    EXPECT_TRUE(PollUntil([&] { return m_learningOpens >= 4; }, kWait));
    EXPECT_TRUE(Learning().held());
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].title, "Velmor Kivra");
    EXPECT_NE(Alerts()[0].message.find("could not be opened"), std::string::npos) << Alerts()[0].message;
    EXPECT_NE(Alerts()[0].message.find(m_engine.userDictionary()), std::string::npos) << Alerts()[0].message;
    m_session.reset();
    EXPECT_EQ(velmor::testing::ReadFile(m_engine.userDictionary()), c.bytes);
  }
}

// Every word of the store with its count, and every pair and triple with
// theirs.
std::vector<std::string> LearnedRows(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const std::string key = userdict::databaseKey();
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  std::vector<std::string> rows;
  for (const char* sql :
       {"SELECT word || ' ' || frequency FROM words ORDER BY word",
        "SELECT a.word || ' ' || b.word || ' ' || p.frequency FROM bigrams p JOIN words a ON a.id = p.word1_id JOIN "
        "words b ON b.id = p.word2_id ORDER BY 1",
        "SELECT a.word || ' ' || b.word || ' ' || c.word || ' ' || t.frequency FROM trigrams t JOIN words a ON a.id = "
        "t.word1_id JOIN words b ON b.id = t.word2_id JOIN words c ON c.id = t.word3_id ORDER BY 1"}) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW)
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

TEST_F(StoreTroubleTest, OnAFullDiskLearnedWordsAreKeptAndWrittenOnceThereIsSpace) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const std::vector<std::string> keys = WordKeys(12);
    // What the typing learns where nothing goes wrong.
    Start();
    TypeWords(keys);
    ASSERT_TRUE(Learning().drain());
    m_session.reset();
    const std::vector<std::string> expected = LearnedRows(m_engine.userDictionary());

    m_engine.supportFolder = (*folder / "support").string();
    fs::create_directories(m_engine.supportFolder);
    Start();
    TypeWords({keys[0]});
    ASSERT_TRUE(Learning().drain());
    // The log is folded back before the disk is filled: a log that still held
    // space would give it back to the next write, and the disk would not be
    // full for learning.
    ASSERT_TRUE(LogFoldedBack());
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    velmor::testing::CapturedLog log;
    TypeWords(std::vector<std::string>(keys.begin() + 1, keys.end()));
    EXPECT_TRUE(PollUntil([&] { return Learning().held(); }, kWait))
        << Learning().pending() << " words wait; the log holds " << fs::file_size(m_engine.userDictionary() + "-wal")
        << " bytes, the disk has " << fs::space(*folder).available << " bytes free; logged:\n"
        << log.Text();
    EXPECT_FALSE(Learning().drain());
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].message.find("cannot be saved"), std::string::npos) << Alerts()[0].message;

    EXPECT_TRUE(Alerts()[0].shown());

    fs::remove(*folder / "filler");
    EXPECT_TRUE(PollUntil([&] { return Learning().pending() == 0 && !Learning().held(); }, kWait));
    EXPECT_EQ(Alerts().size(), 1u);
    // Every word that waited is stored: the alert goes from the screen.
    EXPECT_TRUE(PollUntil([&] { return !Alerts()[0].shown(); }, kWait));
    m_session.reset();
    EXPECT_EQ(LearnedRows(m_engine.userDictionary()), expected);
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

// The input method starting on a full disk, with a user dictionary made
// before or none yet: the alert names the full disk (not a damaged file), the
// words typed meanwhile are kept, and once there is space they are stored.
TEST_F(StoreTroubleTest, StartingOnAFullDiskTellsSoAndStoresTheWordsOnceThereIsSpace) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const std::vector<std::string> keys = WordKeys(6);
    for (const bool madeBefore : {true, false}) {
      SCOPED_TRACE(madeBefore ? "a user dictionary made before" : "none yet");
      m_engine.supportFolder = (*folder / (madeBefore ? "before" : "none")).string();
      fs::create_directories(m_engine.supportFolder);
      if (madeBefore) {
        Start();
        TypeWords({keys[0]});
        ASSERT_TRUE(Learning().drain());
        m_session.reset();
      }
      ASSERT_TRUE(velmor::testing::FillDisk(*folder));
      Start();
      const std::vector<std::u16string> committed = TypeWords(keys);
      EXPECT_TRUE(PollUntil([&] { return Learning().held(); }, kWait));
      ASSERT_EQ(Alerts().size(), 1u);
      EXPECT_NE(Alerts()[0].message.find("could not be opened: the disk it is on is full"), std::string::npos)
          << Alerts()[0].message;
      EXPECT_EQ(Alerts()[0].message.find("damaged"), std::string::npos) << Alerts()[0].message;

      EXPECT_TRUE(Alerts()[0].shown());

      fs::remove(*folder / "filler");
      EXPECT_TRUE(PollUntil([&] { return Learning().pending() == 0 && !Learning().held(); }, kWait));
      EXPECT_TRUE(PollUntil([&] { return !Alerts()[0].shown(); }, kWait));
      // The log is folded back again too.
      EXPECT_TRUE(LogFoldedBack());
      m_session.reset();
      const std::vector<std::string> rows = LearnedRows(m_engine.userDictionary());
      for (const std::u16string& word : committed) {
        const std::string stored = text::utf16ToUtf8Lenient(word) + " ";
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
          return row.starts_with(stored);
        })) << stored;
      }
    }
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

// The input method started on a full disk answers from the model alone.
// Once there is space, and the learning worker has opened the user
// dictionary, the suggestions come from it again in the same session: the
// words, blacklist and annotations of a user dictionary made before, the
// seeds of a new one, the words learned since. Nothing more is told then; a
// later trouble is told again.
TEST_F(StoreTroubleTest, StartingOnAFullDiskTheSuggestionsComeFromTheUserDictionaryOnceThereIsSpace) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const std::vector<std::string> keys = WordKeys(6);
    struct Case {
      const char* name;
      bool madeBefore;      // a user dictionary (a word, a blacklisted model word) made before
      bool typedWhileFull;  // words typed on the full disk, kept until there is space
    };
    for (const Case& c : {Case{"made before, words typed on the full disk", true, true},
                          Case{"none yet, nothing typed on the full disk", false, false}}) {
      SCOPED_TRACE(c.name);
      m_engine.supportFolder = (*folder / (c.madeBefore ? "before" : "none")).string();
      fs::create_directories(m_engine.supportFolder);
      // Words typed often enough to be offered, with their keys.
      std::vector<std::pair<std::string, std::u16string>> userWords;
      if (c.madeBefore) {
        Start(true);
        userWords.emplace_back(keys[0], TypeWords({keys[0], keys[0], keys[0]})[0]);
        Type("k a l a");
        for (int i = 0; i < 5 && Selected() != u"கலை"; ++i) Type("<RIGHT>");
        ASSERT_EQ(Selected(), u"கலை");
        Type("<OPT-BS> <SPACE>");
        ASSERT_TRUE(Learning().drain());
        m_session.reset();
      }
      ASSERT_TRUE(velmor::testing::FillDisk(*folder));
      Start(true);
      if (c.typedWhileFull) {
        // The model's candidates alone meanwhile.
        Type(keys[0]);
        EXPECT_FALSE(Offered(userWords[0].second, CandidateSource::userdb));
        Type("<SPACE>");
        for (const std::string& word : {keys[1], keys[2]}) userWords.emplace_back(word, TypeWords({word})[0]);
        EXPECT_TRUE(PollUntil([&] { return Learning().held(); }, kWait));
      }
      ASSERT_EQ(Alerts().size(), 1u);
      EXPECT_NE(Alerts()[0].message.find("the disk it is on is full"), std::string::npos) << Alerts()[0].message;

      fs::remove(*folder / "filler");
      EXPECT_TRUE(PollUntil([&] { return Learning().pending() == 0 && !Learning().held(); }, kWait));
      userWords.emplace_back(keys[3], TypeWords({keys[3], keys[3], keys[3]})[0]);
      ASSERT_TRUE(m_session->drainLearning());
      for (const auto& [wordKeys, word] : userWords) {
        SCOPED_TRACE(wordKeys);
        Type(wordKeys);
        EXPECT_TRUE(Offered(word, CandidateSource::userdb));
        Type("<SPACE>");
      }
      // The annotations, made before or seeded into the new file as at a start.
      Type("n a n R i");
      EXPECT_TRUE(Offered(u"நன்றி", CandidateSource::bundled, u"thanks"));
      if (c.madeBefore) {
        // The blacklist.
        Type("<SPACE> k a l a");
        EXPECT_TRUE(Offered(u"கலம்", CandidateSource::bundled));
        EXPECT_FALSE(Offered(u"கலை", CandidateSource::bundled));
      }
      Type("<SPACE>");
      EXPECT_EQ(Alerts().size(), 1u);

      // The disk full again later is a new trouble, told again.
      ASSERT_TRUE(Learning().drain());
      ASSERT_TRUE(LogFoldedBack());
      ASSERT_TRUE(velmor::testing::FillDisk(*folder));
      TypeWords({keys[4], keys[5]});
      EXPECT_TRUE(PollUntil([&] { return Learning().held(); }, kWait));
      ASSERT_EQ(Alerts().size(), 2u);
      EXPECT_NE(Alerts()[1].message.find("cannot be saved"), std::string::npos) << Alerts()[1].message;
      m_session.reset();
      fs::remove(*folder / "filler");
    }
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

// Taking the user dictionary up again holds up no key: its key is derived
// on the learning worker's thread, while the engine thread goes on making
// candidates (which a space or an arrow key waits for).
TEST_F(StoreTroubleTest, TakingTheUserDictionaryUpAgainHoldsUpNoKey) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const std::string keys = WordKeys(1)[0];
    std::atomic<int> derivations{0};
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // The start's derivation goes through; the next waits to be released.
    m_prepareStoreKey = [&derivations, released](const std::string& path) {
      if (++derivations > 1) released.wait();
      userdict::PrepareStoreKey(path);
    };
    m_engine.supportFolder = (*folder / "support").string();
    fs::create_directories(m_engine.supportFolder);
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    Start();
    fs::remove(*folder / "filler");
    const std::u16string word = TypeWords({keys, keys, keys})[0];
    // The learning worker has opened the file and derives its key.
    const bool deriving = PollUntil([&] { return derivations == 2; }, kWait);
    const bool engineFree = m_session->server().predictors().waitIdle(std::chrono::milliseconds(kWait));
    bool candidatesShown = false, fromTheStore = true;
    if (engineFree) {  // (else the key would wait for the derivation)
      Type(keys);
      candidatesShown = m_session->server().candidatesWindow().isVisible();
      fromTheStore = Offered(word, CandidateSource::userdb);
    }
    release.set_value();
    EXPECT_TRUE(deriving);
    EXPECT_TRUE(engineFree);
    EXPECT_TRUE(candidatesShown);
    EXPECT_FALSE(fromTheStore);
    // Once derived, the user dictionary is taken up.
    Type("<SPACE>");
    ASSERT_TRUE(m_session->drainLearning());
    Type(keys);
    EXPECT_TRUE(Offered(word, CandidateSource::userdb));
    EXPECT_EQ(Alerts().size(), 1u);
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

// What the shared predictor writes as it takes the user dictionary up (its
// open rewrites a row) is folded back too, also when it comes after the
// learning worker's last fold.
TEST_F(StoreTroubleTest, WhatTakingTheUserDictionaryUpWritesIsFoldedBack) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    m_engine.supportFolder = (*folder / "support").string();
    fs::create_directories(m_engine.supportFolder);
    Start();
    TypeWords({"p A l"});
    ASSERT_TRUE(Learning().drain());
    m_session.reset();
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    Start();
    fs::remove(*folder / "filler");
    // The engine thread is kept busy until the learning worker has written
    // and folded the log back.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    m_session->server().predictors().post([released](PredictionEngine*) { released.wait(); });
    Learning().enqueue({u"பால்", 0, false, u"", u"", false, false});
    const bool written = Learning().drain(std::chrono::milliseconds(kWait));
    const bool folded = written && LogFoldedBack();
    release.set_value();
    ASSERT_TRUE(written);
    ASSERT_TRUE(folded);
    m_session->settle();  // the user dictionary is taken up
    EXPECT_TRUE(LogFoldedBack()) << fs::file_size(m_engine.userDictionary() + "-wal") << " bytes";
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(2048);
}

// Keys of `count` different words of two syllables ("k a m i", "k a m u",
// ...).
std::vector<std::string> ManyWordKeys(size_t count) {
  const char* consonants[] = {"k", "c", "t", "p", "m", "v", "y", "l"};
  const char* vowels[] = {"a", "i", "u", "e", "o"};
  std::vector<std::string> keys;
  for (const char* c1 : consonants)
    for (const char* v1 : vowels)
      for (const char* c2 : consonants)
        for (const char* v2 : vowels)
          if (keys.size() < count) keys.push_back(std::string(c1) + " " + v1 + " " + c2 + " " + v2);
  return keys;
}

// The user dictionary on a small disk with about 60 kB left, many words
// typed, then space freed: every typed word is stored, each pair and triple
// once, and the person was told once, while the words waited.
TEST_F(StoreTroubleTest, OnANearlyFullDiskEveryTypedWordIsStoredOnceSpaceReturns) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    constexpr size_t kTyped = 200;
    m_engine.supportFolder = (*folder / "support").string();
    fs::create_directories(m_engine.supportFolder);
    Start();
    const std::vector<std::string> keys = ManyWordKeys(kTyped);
    // The store is made, with room to spare.
    std::vector<std::u16string> committed = TypeWords({keys[0]});
    ASSERT_TRUE(Learning().drain());
    ASSERT_TRUE(LogFoldedBack());
    const fs::path filler = *folder / "filler";
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    fs::resize_file(filler, fs::file_size(filler) - 60 * 1024);

    for (const std::u16string& word : TypeWords(std::vector<std::string>(keys.begin() + 1, keys.end())))
      committed.push_back(word);
    ASSERT_EQ(std::set<std::u16string>(committed.begin(), committed.end()).size(), kTyped);
    EXPECT_TRUE(PollUntil([&] { return Learning().held(); }, kWait));
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].message.find("cannot be saved"), std::string::npos) << Alerts()[0].message;
    const size_t waiting = Learning().pending();
    EXPECT_TRUE(Alerts()[0].shown());

    fs::remove(filler);
    EXPECT_TRUE(PollUntil([&] { return Learning().pending() == 0 && !Learning().held(); }, kWait));
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(PollUntil([&] { return !Alerts()[0].shown(); }, kWait));
    m_session.reset();

    // Each word counted once for itself and once for each pair and triple
    // it stands in; each pair and triple once.
    std::vector<std::string> rows = LearnedRows(m_engine.userDictionary());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected;
    size_t stored = 0;
    for (size_t i = 0; i < kTyped; ++i) {
      const size_t uses = 1 + (i >= 1) + (i >= 2) + (i + 1 < kTyped) + (i >= 1 && i + 1 < kTyped) + (i + 2 < kTyped);
      const std::string word = text::utf16ToUtf8Lenient(committed[i]);
      expected.push_back(word + " " + std::to_string(uses));
      if (i >= 1) expected.push_back(text::utf16ToUtf8Lenient(committed[i - 1]) + " " + word + " 1");
      if (i >= 2)
        expected.push_back(text::utf16ToUtf8Lenient(committed[i - 2]) + " " +
                           text::utf16ToUtf8Lenient(committed[i - 1]) + " " + word + " 1");
      stored += std::find(rows.begin(), rows.end(), expected[expected.size() - 1 - (i >= 1) - (i >= 2)]) != rows.end();
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> typedRows;
    std::set_intersection(rows.begin(), rows.end(), expected.begin(), expected.end(), std::back_inserter(typedRows));
    EXPECT_EQ(typedRows, expected);
    std::cout << "typed " << kTyped << " words, " << waiting
              << " waited for space; stored once space returned: " << stored << "\n";
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(3072);
}

TEST_F(StoreTroubleTest, TheWriteAheadLogIsFoldedBackAfterABurst) {
  Start();
  TypeWords(WordKeys(10));
  ASSERT_TRUE(Learning().drain());
  EXPECT_TRUE(LogFoldedBack()) << fs::file_size(m_engine.userDictionary() + "-wal") << " bytes";
  // The words are in the database itself.
  m_session.reset();
  userdict::QuorinUserDictionary store;
  ASSERT_TRUE(store.initialize(m_engine.userDictionary()));
  EXPECT_EQ(store.getWordCount(1), 10);
}

}  // namespace
}  // namespace velmor::ime::testing
