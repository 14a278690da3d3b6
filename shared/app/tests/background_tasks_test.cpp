// Background tasks: answers come back on the UI thread, only the latest
// answer of a channel is delivered, errors arrive as errors, a window that
// has gone gets nothing, and the program's end waits for running works.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/thread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/app/BackgroundTasks.h"
#include "testing/gui_test_support.h"

namespace {

using velmor::app::BackgroundTasks;
using velmor::app::TaskResult;
using velmor::testing::RunEventLoopFor;
using velmor::testing::WaitFor;

// Work that waits until the test lets it finish, then tells it is done.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<bool> finished{false};
};

TEST(BackgroundTasks, TheAnswerArrivesOnTheUiThread) {
  BackgroundTasks tasks;
  std::vector<int> answers;
  bool onUiThread = false;
  tasks.Run<int>(
      "sum", [] { return wxIsMainThread() ? -1 : 42; },
      [&](TaskResult<int> result) {
        onUiThread = wxIsMainThread();
        answers.push_back(result.ok() ? result.value() : -2);
      });
  ASSERT_TRUE(WaitFor([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<int>{42});
  EXPECT_TRUE(onUiThread);
}

TEST(BackgroundTasks, AnOlderAnswerOfTheChannelIsDropped) {
  BackgroundTasks tasks;
  auto gate = std::make_shared<Gate>();
  std::vector<std::string> answers;
  const auto record = [&](TaskResult<std::string> result) { answers.push_back(result.value()); };
  const auto first = tasks.Run<std::string>(
      "search",
      [gate] {
        gate->opened.wait();
        gate->finished = true;
        return std::string("old search");
      },
      record);
  const auto second = tasks.Run<std::string>(
      "search", [] { return std::string("new search"); }, record);
  tasks.Run<std::string>(
      "other", [] { return std::string("other channel"); }, record);
  EXPECT_LT(first, second);
  EXPECT_EQ(tasks.Latest("search"), second);
  ASSERT_TRUE(WaitFor([&] { return answers.size() == 2; }));

  gate->open.set_value();
  ASSERT_TRUE(WaitFor([&] { return gate->finished.load(); }));
  RunEventLoopFor(200);
  std::sort(answers.begin(), answers.end());  // the two channels answer in either order
  EXPECT_EQ(answers, (std::vector<std::string>{"new search", "other channel"}));
}

TEST(BackgroundTasks, ACancelledChannelDeliversNothing) {
  BackgroundTasks tasks;
  auto gate = std::make_shared<Gate>();
  int answers = 0;
  tasks.Run<int>(
      "download",
      [gate] {
        gate->opened.wait();
        gate->finished = true;
        return 1;
      },
      [&](TaskResult<int>) { ++answers; });
  tasks.Cancel("download");
  gate->open.set_value();
  ASSERT_TRUE(WaitFor([&] { return gate->finished.load(); }));
  RunEventLoopFor(200);
  EXPECT_EQ(answers, 0);
}

TEST(BackgroundTasks, ExceptionsArriveAsErrors) {
  BackgroundTasks tasks;
  std::vector<std::string> errors;
  const auto record = [&](TaskResult<int> result) {
    EXPECT_FALSE(result.ok());
    errors.push_back(result.error());
  };
  tasks.Run<int>(
      "a", []() -> int { throw std::runtime_error("Failed to prepare statement"); }, record);
  tasks.Run<int>(
      "b", []() -> int { throw 7; }, record);
  ASSERT_TRUE(WaitFor([&] { return errors.size() == 2; }));
  std::sort(errors.begin(), errors.end());
  EXPECT_EQ(errors, (std::vector<std::string>{"Failed to prepare statement", "unknown error"}));
}

// A window that owns its tasks, as the programs' windows do.
class SearchFrame : public wxFrame {
 public:
  explicit SearchFrame(int* delivered) : wxFrame(nullptr, wxID_ANY, "Search"), m_delivered(delivered) {}
  void Search(std::shared_ptr<Gate> gate) {
    m_tasks.Run<int>(
        "search",
        [gate] {
          gate->opened.wait();
          gate->finished = true;
          return 5;
        },
        [this](TaskResult<int> result) { *m_delivered += result.value(); });
  }

 private:
  int* m_delivered;
  BackgroundTasks m_tasks;
};

TEST(BackgroundTasks, NothingReachesAWindowThatHasGone) {
  int delivered = 0;
  auto* frame = new SearchFrame(&delivered);
  auto gate = std::make_shared<Gate>();
  frame->Search(gate);
  frame->Destroy();
  RunEventLoopFor(50);  // the frame is deleted at idle time

  gate->open.set_value();
  ASSERT_TRUE(WaitFor([&] { return gate->finished.load(); }));
  RunEventLoopFor(200);
  EXPECT_EQ(delivered, 0);

  // The same window, still open, gets its answer.
  auto* open = new SearchFrame(&delivered);
  auto second = std::make_shared<Gate>();
  open->Search(second);
  second->open.set_value();
  EXPECT_TRUE(WaitFor([&] { return delivered == 5; }));
  open->Destroy();
  RunEventLoopFor(50);
}

// A program ending waits for the works still running, and what a work owns
// is gone by the time it counts as ended.
TEST(BackgroundTasks, TheEndWaitsForRunningWorkAndWhatItOwns) {
  auto gate = std::make_shared<Gate>();
  auto owned = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = owned;
  {
    BackgroundTasks tasks;
    tasks.Run<int>(
        "import",
        [gate, owned = std::move(owned)] {
          gate->opened.wait();
          return *owned;
        },
        [](TaskResult<int>) {});
  }
  // The runner has gone; the work has not.
  EXPECT_FALSE(BackgroundTasks::WaitForRunningWork(std::chrono::milliseconds(50)));
  EXPECT_FALSE(watch.expired());
  gate->open.set_value();
  EXPECT_TRUE(BackgroundTasks::WaitForRunningWork(std::chrono::milliseconds(velmor::testing::kPatienceMs)));
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(BackgroundTasks::WaitForRunningWork(std::chrono::milliseconds(0)));
}

}  // namespace
