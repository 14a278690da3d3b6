// The engine wrapper over the flat interface, and the start-up of the
// shared predictor with its log lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "ime/controller/PredictorManager.h"
#include "ime/controller/tests/engine_session.h"
#include "ime/controller/tests/fake_prediction_engine.h"
#include "ime/engine/PredictorApi.h"
#include "testing/captured_log.h"
#include "testing/child_program.h"

namespace velmor::ime::testing {
namespace {

// The messages of the log's lines written while alive (debug lines on).
class CapturedLog : public velmor::testing::CapturedLog {
 public:
  CapturedLog() : velmor::testing::CapturedLog(true) {}
  // Keeps the messages in the order they were written, so that a test can compare the whole list:
  // a line too many or out of order fails as well as a missing one.
  std::vector<std::string> lines() const {
    std::vector<std::string> messages;
    for (const auto& line : Lines()) messages.push_back(line.message);
    return messages;
  }
};

// A predictor without an engine handle.
class HandlelessEngine : public PredictionEngine {};

TEST(PredictorWrapper, StatusesBecomeErrors) {
  // The statuses -1 to -6 each have a kind of their own. The last two rows stand for the rest, one
  // below that range and one positive, and both become Unknown.
  const std::pair<std::int32_t, PredictorError::Kind> rows[] = {{-1, PredictorError::Kind::InvalidArgument},
                                                                {-2, PredictorError::Kind::OutOfMemory},
                                                                {-3, PredictorError::Kind::InitializationFailed},
                                                                {-4, PredictorError::Kind::InternalError},
                                                                {-5, PredictorError::Kind::StoreUnavailable},
                                                                {-6, PredictorError::Kind::DiskFull},
                                                                {-7, PredictorError::Kind::Unknown},
                                                                {5, PredictorError::Kind::Unknown}};
  for (const auto& [status, kind] : rows) {
    const PredictorError error = PredictorError::FromStatus(status);
    EXPECT_EQ(error.kind(), kind) << status;
    // Only an unknown error carries its status along, as its kind says nothing about it; -7 gives
    // code -7, while -1 gives code 0.
    EXPECT_EQ(error.code(), kind == PredictorError::Kind::Unknown ? status : 0);
  }
  EXPECT_STREQ(PredictorError::FromStatus(-7).what(), "PredictorError.unknown(code: -7)");
}

TEST(PredictorWrapper, ResultTexts) {
  EXPECT_EQ(CopyEngineText(nullptr), u"");
  const char16_t lone[] = {0x0B85, 0xD800, 0x0B86, 0};
  EXPECT_EQ(CopyEngineText(lone), u"\u0B85\uFFFD\u0B86");
  const char16_t trailing[] = {0xDC00, 0};
  EXPECT_EQ(CopyEngineText(trailing), u"\uFFFD");
  // A proper surrogate pair must come through whole, not as two replacement characters.
  EXPECT_EQ(CopyEngineText(u"\U0001F600x"), u"\U0001F600x");
  EXPECT_EQ(PredictionEngine::convertToBrahmi(u""), u"");
}

TEST(PredictorWrapper, WithoutAHandle) {
  HandlelessEngine predictor;
  // Without a handle the calls fall into two groups: these three answer 0 quietly, while adding a
  // word or asking for predictions throws. A caller of the first group cannot tell a missing
  // engine from an empty result.
  EXPECT_EQ(predictor.remove(u"அ"), 0);
  EXPECT_EQ(predictor.getAnnotationsCount(), 0);
  EXPECT_EQ(predictor.importShortcuts("x"), 0);
  // Written out with try and catch because the kind of the error is checked too, which
  // EXPECT_THROW alone does not do.
  try {
    predictor.addWord(u"காலை", 0);
    FAIL() << "no error";
  } catch (const PredictorError& error) {
    EXPECT_EQ(error.kind(), PredictorError::Kind::InitializationFailed);
  }
  EXPECT_THROW(predictor.getWordPredictions(u"", 0, 0, 10), PredictorError);
}

TEST(PredictorWrapper, OverTheEngine) {
  const RealEngine engine = MakeRealEngine();
  std::shared_ptr<PredictionEngine> predictor = PredictionEngine::Create(false);
  // The same predictor is initialized again on the next line with the real model, so a failed
  // attempt must leave it usable.
  EXPECT_THROW(predictor->initialize(engine.supportFolder + "/missing.data"), PredictorError);
  predictor->initialize(engine.model);
  predictor->setUserDictionary(engine.userDictionary());
  predictor->maintainDatabase();
  std::vector<Prediction> words = predictor->getWordPredictions(u"தமி", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, 10);
  ASSERT_FALSE(words.empty());
  // தமி is three UTF-16 units, the consonants த and ம and the vowel sign, so the first three units
  // of a completion must equal what was typed.
  EXPECT_EQ(words[0].word.substr(0, 3), u"தமி");
  // An empty prefix is allowed and may give no words at all; only the limit of 10 is required.
  EXPECT_FALSE(predictor->getWordPredictions(u"", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, 10).size() > 10);
  const auto next = predictor->getNgramPredictions(u"காலை", u"வணக்கம்", u"", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, 10);
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next[0].word, u"நன்றி");
  const auto brahmi = predictor->getWordPredictions(u"பா", TARGET_SCRIPT_BRAHMI, ANNOTATION_NONE, 10);
  ASSERT_FALSE(brahmi.empty());
  // For Brahmi the annotation carries the Tamil spelling, here பால் for the typed பா, even though
  // ANNOTATION_NONE was asked for.
  EXPECT_EQ(brahmi[0].annotation, u"பால்");
  predictor->addWord(u"அம்மா", 0);
  predictor->addBigram(u"அம்மா", u"வணக்கம்");
  predictor->addTrigram(u"காலை", u"அம்மா", u"வணக்கம்");
  // The same word was accepted above with level 0, so the level is the only reason for the error.
  EXPECT_THROW(predictor->addWord(u"அம்மா", 3), PredictorError);  // keep level above 2
  EXPECT_EQ(predictor->remove(u""), 0);
}

struct StartupCase {
  const char* name;
  bool model;
  bool folder;
  // The method the fake is told to fail on, or empty when every step succeeds.
  std::string failing;
  std::vector<std::string> lines;
};

TEST(PredictorStartup, StepsAndLogLines) {
  // A missing model or folder is no error: its line is logged and the start goes on. A step that
  // throws ends the steps after it, so a failing model leaves out the user dictionary, and failing
  // maintenance leaves out "maintenance done". The last line is the same in every case, also after
  // a failure.
  const StartupCase cases[] = {
      {"everything",
       true,
       true,
       "",
       {"About to create predictor...", "Predictor assigned to server instance",
        "Found trie file at: /res/ta_main.data", "Predictor initialized successfully",
        "Setting SQLite dictionary in Input method to /support/kivrauser.data", "Maintaining the user dictionary ...",
        "User dictionary maintenance done", "Predictor Initialized!"}},
      {"no model, no folder",
       false,
       false,
       "",
       {"About to create predictor...", "Predictor assigned to server instance", "Trie dictionary file not found!!!",
        "Can't get AppGroupApplicationSupportDirectory!!!", "Predictor Initialized!"}},
      {"the model fails",
       true,
       true,
       "initialize",
       {"About to create predictor...", "Predictor assigned to server instance",
        "Found trie file at: /res/ta_main.data", "Failed to initialize predictor: PredictorError.internalError",
        "Predictor Initialized!"}},
      {"maintenance fails",
       true,
       true,
       "maintainDatabase",
       {"About to create predictor...", "Predictor assigned to server instance",
        "Found trie file at: /res/ta_main.data", "Predictor initialized successfully",
        "Setting SQLite dictionary in Input method to /support/kivrauser.data", "Maintaining the user dictionary ...",
        "Failed to initialize predictor: PredictorError.internalError", "Predictor Initialized!"}},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto fake = std::make_shared<FakePredictionEngine>();
    if (!c.failing.empty()) fake->failOn(c.failing);
    PredictorStartup startup;
    startup.create = [fake](bool) { return fake; };
    startup.findResource = [&c](std::string_view, std::string_view) {
      return c.model ? std::optional<std::string>("/res/ta_main.data") : std::nullopt;
    };
    startup.applicationSupportDirectory = [&c] {
      return c.folder ? std::optional<std::string>("/support") : std::nullopt;
    };
    // The fake serves as both the shared and the learning predictor here, since only the log lines
    // and the pointers are compared.
    startup.openLearningPredictor = [fake](const std::string&) { return fake; };
    startup.waitForStoreLock = false;
    PredictorManager manager(startup);
    // Capturing begins after the manager is constructed, so the expected lines are those written
    // by getPredictor().
    CapturedLog log;
    EXPECT_EQ(manager.getPredictor(), fake);
    EXPECT_EQ(log.lines(), c.lines);
    // Later calls return the same predictor and log nothing, also after a failure.
    EXPECT_EQ(manager.getPredictor(), fake);
    EXPECT_EQ(log.lines().size(), c.lines.size());
    // Learning is available in all four cases, also without a folder or after a failed step; only
    // a predictor that could not be created leaves it null, as the next test shows.
    EXPECT_NE(manager.learning(), nullptr);
  }
}

TEST(PredictorStartup, AFailedCreationIsTriedAgain) {
  int attempts = 0;
  PredictorStartup startup;
  startup.create = [&attempts](bool) -> std::shared_ptr<PredictionEngine> {
    // Only the first attempt throws. Nothing is kept from it, so getPredictor() and learning()
    // both give null, and the next getPredictor() calls create again.
    if (++attempts == 1) throw PredictorError(PredictorError::Kind::InitializationFailed);
    return std::make_shared<FakePredictionEngine>();
  };
  PredictorManager manager(startup);
  CapturedLog log;
  EXPECT_EQ(manager.getPredictor(), nullptr);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"About to create predictor...",
                                      "Failed to initialize predictor: PredictorError.initializationFailed",
                                      "Predictor is NIL!!"}));
  EXPECT_EQ(manager.learning(), nullptr);
  EXPECT_NE(manager.getPredictor(), nullptr);
  // Two calls of getPredictor() made two attempts; asking for learning() in between did not start
  // another.
  EXPECT_EQ(attempts, 2);
}

// A user dictionary the start could not open (its disk full) is taken up by
// the shared predictor once the learning worker opens it; when that fails
// too (the disk full again at that moment), it is tried again the next time
// the learning worker opens it.
TEST(PredictorStartup, TakingTheUserDictionaryUpIsTriedAgainAfterItFails) {
  // Two separate fakes, so that calls made on the shared predictor and those made by the learning
  // worker can be counted apart.
  auto shared = std::make_shared<FakePredictionEngine>();
  shared->failNext("setUserDictionary", 2, PredictorError::Kind::DiskFull);  // the start and the first take-up
  auto learning = std::make_shared<FakePredictionEngine>();
  // The word's write fails, also tried once more: the job is kept, and the
  // worker opens the store anew for the next try.
  learning->failNext("addWord", 2, PredictorError::Kind::StoreUnavailable);
  // Counts the attempts, including the failed ones and the one made by the start: 1 after the
  // start, 2 after the first take-up and 3 after the one that succeeds.
  const auto takeUps = [&] { return shared->callsStartingWith("setUserDictionary").size(); };
  // Atomic because the learning worker's opening raises it while the test reads it from its own
  // thread.
  std::atomic<int> opens{0};
  PredictorStartup startup;
  startup.create = [shared](bool) { return shared; };
  startup.applicationSupportDirectory = [] { return std::optional<std::string>("/support"); };
  startup.openLearningPredictor = [&](const std::string&) -> std::shared_ptr<PredictionEngine> {
    // The second opening comes once the first take-up has failed.
    if (++opens == 2) {
      EXPECT_TRUE(velmor::testing::PollUntil([&] { return takeUps() >= 2; }));
    }
    return learning;
  };
  startup.prepareStoreKey = [](const std::string&) {};
  startup.waitForStoreLock = false;
  // The kept job waits for this interval before its next try, so a short one keeps the test quick.
  startup.learning.retryInterval = std::chrono::milliseconds(1);
  // Declared after everything the callbacks capture by reference, so the manager is destroyed
  // first and no callback outlives its captures.
  PredictorManager manager(startup);
  ASSERT_EQ(manager.getPredictor(), shared);
  ASSERT_NE(manager.learning(), nullptr);
  manager.learning()->enqueue({u"கலை", 0, false, u"", u"", false, false});
  EXPECT_TRUE(velmor::testing::PollUntil([&] { return takeUps() >= 3; })) << takeUps();
  // The word is written on the worker's next try, which may come after the
  // third take-up: until then the queue is held and drain() answers false.
  EXPECT_TRUE(velmor::testing::PollUntil([&] { return manager.learning()->drain(); }));
  // The polls above accept three or more, so the exact counts are taken only once the manager is
  // idle; a surplus opening or take-up would then show.
  manager.waitIdle();
  EXPECT_EQ(opens, 2);
  EXPECT_EQ(takeUps(), 3u);
  // Two failed writes and the one that succeeds after the store has been opened anew.
  EXPECT_EQ(learning->callsStartingWith("addWord").size(), 3u);
}

}  // namespace
}  // namespace velmor::ime::testing
