// How learning gets over a store it cannot write: the write-ahead log is
// folded back when a write fails (and the write tried once more), before each
// retry of kept jobs, whenever a long burst has grown it past its bound, and
// when asked after another connection's write;
// the person hears of the trouble only while words wait.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ime/controller/LearningQueue.h"
#include "ime/controller/UserDictionaryNotices.h"
#include "ime/controller/tests/fake_prediction_engine.h"
#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/child_program.h"

namespace velmor::ime::testing {
namespace {

using velmor::testing::PollUntil;

constexpr int kWait = velmor::testing::kPatienceMs;  // the deadline of every wait

// What the learning worker did, in order: "learn <word>" for each try of a
// job's write (from the engine), "fold" for each folding of the log, "held"
// and "writable" for the queue's notices.
class Events {
 public:
  void add(const std::string& event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(event);
  }
  std::vector<std::string> all() const {
    std::lock_guard lock(m_mutex);
    return m_events;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_events;
};

// The store's lock is always free; the log grows by `bytesPerWrite` with each
// write and is emptied by a fold, but for the folds told to fail.
class RecordingWaiter final : public StoreWriteLockWaiter {
 public:
  RecordingWaiter(Events& events, std::uintmax_t bytesPerWrite) : m_events(events), m_bytesPerWrite(bytesPerWrite) {}
  // The next `count` folds fail (the log still in use), those after them are
  // done.
  void failFolds(int count) { m_foldFailures = count; }
  Result WaitUntilWritable() override { return Result::Free; }
  bool FoldWriteAheadLog() override {
    const int failures = m_foldFailures;
    if (failures > 0) {
      m_foldFailures = failures - 1;
    } else {
      m_logBytes = 0;
    }
    // Told last: once the test sees the fold, it may set the next ones.
    m_events.add("fold");
    return failures <= 0;
  }
  std::uintmax_t WriteAheadLogBytes() override { return m_logBytes += m_bytesPerWrite; }

 private:
  Events& m_events;
  std::uintmax_t m_bytesPerWrite;
  std::atomic<int> m_foldFailures = 0;  // set by the test while the worker waits
  std::uintmax_t m_logBytes = 0;
};

// The engine's tries, as events.
class RecordingEngine final : public PredictionEngine {
 public:
  RecordingEngine(Events& events, int failures) : m_events(events), m_failures(failures) {}
  LearnedParts learn(std::u16string_view word, std::int32_t, std::u16string_view, std::u16string_view) override {
    m_events.add("learn " + text::utf16ToUtf8Lenient(word));
    if (m_failures > 0) {
      --m_failures;
      throw PredictorError(PredictorError::Kind::StoreUnavailable);
    }
    return {true, false, false};
  }

 private:
  Events& m_events;
  int m_failures;
};

TEST(LearningRecovery, TheLogIsFoldedBackWhenAWriteFailsAndBeforeEachRetry) {
  const struct {
    const char* name;
    int failures;  // the store's failed writes before it takes one
    std::vector<std::string> events;
  } cases[] = {
      {"a write that fails once", 1, {"learn கலை", "fold", "learn கலை", "fold"}},
      {"a write that fails again after the fold",
       2,
       {"learn கலை", "fold", "learn கலை", "held", "fold", "learn கலை", "writable", "fold"}},
      {"a store that keeps failing",
       4,
       {"learn கலை", "fold", "learn கலை", "held", "fold", "learn கலை", "fold", "learn கலை", "fold", "learn கலை",
        "writable", "fold"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Events events;
    auto engine = std::make_shared<RecordingEngine>(events, c.failures);
    LearningQueueOptions options;
    options.retryInterval = std::chrono::milliseconds(1);
    options.foldDelay = std::chrono::milliseconds(0);
    options.onHeld = [&events] { events.add("held"); };
    options.onWritable = [&events] { events.add("writable"); };
    {
      LearningQueue queue([engine] { return engine; }, std::make_unique<RecordingWaiter>(events, 1), options);
      queue.enqueue({u"கலை", 0, false, u"", u"", false, false});
      // The last event: the fold at the end of the burst.
      EXPECT_TRUE(PollUntil([&] { return events.all().size() >= c.events.size(); }, kWait));
    }
    EXPECT_EQ(events.all(), c.events);
  }
}

// The trouble is over for the person once every word that waited is
// stored, not at the first write that works again.
TEST(LearningRecovery, TheTroubleIsOverOnceTheLastKeptWordIsWritten) {
  Events events;
  auto engine = std::make_shared<RecordingEngine>(events, 2);
  LearningQueueOptions options;
  options.retryInterval = std::chrono::milliseconds(1);
  options.foldDelay = std::chrono::milliseconds(0);
  options.onHeld = [&events] { events.add("held"); };
  options.onWritable = [&events] { events.add("writable"); };
  const std::vector<std::string> expected = {"learn கலை", "fold",      "learn கலை", "held",     "fold",
                                             "learn கலை", "learn பால்", "learn மலை", "writable", "fold"};
  {
    LearningQueue queue([engine] { return engine; }, std::make_unique<RecordingWaiter>(events, 1), options);
    for (const char16_t* word : {u"கலை", u"பால்", u"மலை"}) queue.enqueue({word, 0, false, u"", u"", false, false});
    EXPECT_TRUE(PollUntil([&] { return events.all().size() >= expected.size(); }, kWait));
  }
  EXPECT_EQ(events.all(), expected);
}

// What waits can be named; at the end, what the store still cannot take is
// given up and named, and nothing queued after that is written.
TEST(LearningRecovery, TheWordsTheStoreCannotTakeAtTheEndAreNamed) {
  Events events;
  auto engine = std::make_shared<RecordingEngine>(events, 1000);
  LearningQueueOptions options;
  options.retryInterval = std::chrono::hours(1);
  LearningQueue queue([engine] { return engine; }, std::make_unique<RecordingWaiter>(events, 1), options);
  for (const char16_t* word : {u"கலை", u"பால்"}) queue.enqueue({word, 0, false, u"", u"", false, false});
  EXPECT_FALSE(queue.drain());
  EXPECT_EQ(queue.pendingWords(), (std::vector<std::u16string>{u"கலை", u"பால்"}));
  EXPECT_EQ(queue.finish(), (std::vector<std::u16string>{u"கலை", u"பால்"}));
  const std::size_t tries = events.all().size();
  const std::vector<std::u16string> givenUp = queue.pendingWords();
  {
    // A word learned after the end is refused, and the log says so: it
    // neither joins what was given up nor is written.
    velmor::testing::CapturedLog log;
    queue.enqueue({u"மலை", 0, false, u"", u"", false, false});
    EXPECT_EQ(log.Text(log::Level::Error), "Learning stopped: a learned word came after the end and is not saved\n");
  }
  EXPECT_EQ(queue.pending(), givenUp.size());
  EXPECT_EQ(queue.pendingWords(), givenUp);
  EXPECT_TRUE(queue.finish().empty());
  EXPECT_EQ(events.all().size(), tries);
}

TEST(LearningRecovery, ALongBurstFoldsTheLogWheneverItGrowsPastItsBound) {
  Events events;
  auto engine = std::make_shared<RecordingEngine>(events, 0);
  LearningQueueOptions options;
  options.foldDelay = std::chrono::hours(1);  // the burst does not end while the test runs
  options.maxLogBytes = 250;
  const std::vector<std::u16string> words = {u"அ", u"ஆ", u"இ", u"ஈ", u"உ", u"ஊ", u"எ"};
  {
    LearningQueue queue([engine] { return engine; }, std::make_unique<RecordingWaiter>(events, 100), options);
    for (const std::u16string& word : words) queue.enqueue({word, 0, false, u"", u"", false, false});
    EXPECT_TRUE(queue.drain());
    // Each write adds 100 bytes to the log: folded after the third and the
    // sixth.
    EXPECT_EQ(events.all(), (std::vector<std::string>{"learn அ", "learn ஆ", "learn இ", "fold", "learn ஈ", "learn உ",
                                                      "learn ஊ", "fold", "learn எ"}));
  }
}

// Another connection's write (the shared predictor opening the store) is
// folded back once the queue is idle, as a burst of learning is.
TEST(LearningRecovery, AFoldAskedForIsDoneOnceTheQueueIsIdle) {
  Events events;
  auto engine = std::make_shared<RecordingEngine>(events, 0);
  LearningQueueOptions options;
  options.foldDelay = std::chrono::milliseconds(0);
  {
    LearningQueue queue([engine] { return engine; }, std::make_unique<RecordingWaiter>(events, 1), options);
    queue.enqueue({u"கலை", 0, false, u"", u"", false, false});
    EXPECT_TRUE(queue.drain());
    EXPECT_TRUE(PollUntil([&] { return events.all().size() >= 2; }, kWait));  // the burst's fold
    queue.foldWhenIdle();
    EXPECT_TRUE(PollUntil([&] { return events.all().size() >= 3; }, kWait));
    // Asked for during a burst: its fold at the end.
    queue.enqueue({u"பால்", 0, false, u"", u"", false, false});
    queue.foldWhenIdle();
    EXPECT_TRUE(queue.drain());
    EXPECT_TRUE(PollUntil([&] { return events.all().size() >= 5; }, kWait));
  }
  EXPECT_EQ(events.all(), (std::vector<std::string>{"learn கலை", "fold", "fold", "learn பால்", "fold"}));
}

// A burst's fold that finds the log still in use (another connection reading
// from it, on a busy machine) is tried again after the fold delay, until it
// is done, five times at most in a row. A fold done (or given up) starts the
// count anew: a later burst's fold gets its five tries too.
TEST(LearningRecovery, ABurstsFoldThatCannotBeDoneIsTriedAgain) {
  struct Burst {
    int foldFailures;   // the folds that fail before one is done
    std::size_t folds;  // the folds tried at its end
  };
  const struct {
    const char* name;
    std::vector<Burst> bursts;
  } cases[] = {
      {"done at the third try", {{2, 3}}},
      {"never done", {{100, 5}}},
      {"done at the fourth try, then at the fifth", {{3, 4}, {4, 5}}},
      {"given up, then done at the fifth try", {{100, 5}, {4, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Events events;
    auto engine = std::make_shared<RecordingEngine>(events, 0);
    LearningQueueOptions options;
    options.foldDelay = std::chrono::milliseconds(20);
    auto waiter = std::make_unique<RecordingWaiter>(events, 1);
    RecordingWaiter& store = *waiter;
    std::vector<std::string> expected;
    {
      LearningQueue queue([engine] { return engine; }, std::move(waiter), options);
      for (const Burst& burst : c.bursts) {
        store.failFolds(burst.foldFailures);
        queue.enqueue({u"கலை", 0, false, u"", u"", false, false});
        EXPECT_TRUE(queue.drain());
        expected.push_back("learn கலை");
        expected.insert(expected.end(), burst.folds, "fold");
        EXPECT_TRUE(PollUntil([&] { return events.all().size() >= expected.size(); }, kWait));
        // No more folds come for this burst.
        EXPECT_FALSE(PollUntil([&] { return events.all().size() > expected.size(); }, 200));
      }
    }
    EXPECT_EQ(events.all(), expected);
  }
}

// A notice is shown only if its trouble still lasts when it reaches the
// screen: words written again in between drop it, and a trouble after that
// is told anew.
TEST(LearningRecovery, ThePersonIsToldOnlyWhileWordsWait) {
  struct Shown {
    std::string message;
    std::function<bool()> stillDue;
  };
  std::vector<Shown> shown;
  const UserDictionaryNotices::Show show = [&shown](const std::string&, const std::string& message,
                                                    std::function<bool()> stillDue) {
    shown.push_back({message, std::move(stillDue)});
  };
  UserDictionaryNotices notices(show);
  notices.cannotWrite();
  notices.cannotWrite();
  ASSERT_EQ(shown.size(), 1u);  // once per trouble
  EXPECT_TRUE(shown[0].stillDue());
  notices.writtenAgain();
  EXPECT_FALSE(shown[0].stillDue());  // on its way to the screen, no longer true
  notices.cannotWrite();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].stillDue());

  // Told while nothing could show it: kept until something can, unless the
  // words are written meanwhile.
  UserDictionaryNotices later(nullptr);
  later.cannotWrite();
  later.writtenAgain();
  later.setShow(show);
  EXPECT_EQ(shown.size(), 2u);
  later.cannotWrite();
  later.setShow(show);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[2].stillDue());
}

}  // namespace
}  // namespace velmor::ime::testing
