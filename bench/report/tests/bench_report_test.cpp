// The benchmarks' report: the summary line's form, and the table kept apart
// from what the code under test writes to standard output.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bench/report/BenchReport.h"
#include "testing/test_support.h"

namespace velmor::bench {
namespace {

// Pins down the exact text of the summary line, then checks that benchmark output and the report's
// table do not mix. The first test feeds figures to SummaryLine and compares whole strings. The
// second points standard output at a file, runs two registered benchmarks through RunBenchmarks,
// restores the output and reads the file back.
TEST(SummaryLine, GivesTheFigureItsTargetTheBaselineAndWhetherItIsMet) {
  struct Case {
    SummaryFigure figure;
    const char* line;
  };
  // Values print with four significant digits and the ratio is value over baseline, so 4.2104 /
  // 4.5 gives 0.936. The flag before the baseline turns the target from an upper into a lower
  // limit; a value equal to its target counts as met.
  const Case cases[] = {
      {{"IBus key press p95", 4.2104, "ms", 4.5, "ibus-m17n in this run", false, Baseline{"ibus-m17n", 4.5}},
       "summary: IBus key press p95: 4.210 ms | target <= 4.500 ms (ibus-m17n in this run) | ibus-m17n 4.500 ms, "
       "ratio 0.936 | met"},
      {{"engine memory (RSS)", 61.25, "MB", 60, "", false, Baseline{"ibus-m17n", 17.5}},
       "summary: engine memory (RSS): 61.25 MB | target <= 60.00 MB | ibus-m17n 17.50 MB, ratio 3.500 | NOT met"},
      {{"fuzzy search p95 at 1M entries", 895, "ms", 50, "", false, std::nullopt},
       "summary: fuzzy search p95 at 1M entries: 895.0 ms | target <= 50.00 ms | no baseline in this run | NOT met"},
      {{"searches per second", 1250, "", 1000, "", true, std::nullopt},
       "summary: searches per second: 1250 | target >= 1000 | no baseline in this run | met"},
      {{"equal to its target", 2, "ms", 2, "", false, std::nullopt},
       "summary: equal to its target: 2.000 ms | target <= 2.000 ms | no baseline in this run | met"},
  };
  for (const Case& c : cases) EXPECT_EQ(SummaryLine(c.figure), c.line);
}

void Chatty(benchmark::State& state) {
  for (auto _ : state) {
  }
  // What the code under test may write: no line end, as the word-list
  // editor's icon path.
  std::cout << "Icon path: chatter" << std::flush;
  std::printf("more chatter");
  std::fflush(stdout);
}

TEST(RunBenchmarks, TheTableLinesStayWholeWhenStandardOutputIsAFile) {
  benchmark::RegisterBenchmark("Chatty", Chatty)->Iterations(3);
  benchmark::RegisterBenchmark("Quiet", [](benchmark::State& state) {
    for (auto _ : state) {
    }
  })->Iterations(3);
  const std::string path = (velmor::testing::MakeTempDir("report") / "out.txt").string();
  std::fflush(stdout);
  // Keeps a duplicate of the original output, because freopen closes the descriptor behind stdout.
  const int saved = dup(STDOUT_FILENO);
  ASSERT_NE(std::freopen(path.c_str(), "w", stdout), nullptr);
  RunBenchmarks();
  // Flushing must come before dup2, or report text still buffered would go to the restored output
  // and be missing from the file.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  // The registry is global to the process, so these two would otherwise run again in a later
  // RunBenchmarks call.
  benchmark::ClearRegisteredBenchmarks();

  std::ifstream in(path);
  std::string line;
  bool chatty = false, quiet = false;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.find("chatter"), std::string::npos) << line;
    // rfind with position 0 matches only at the start of the line, so a row with other text in
    // front of it does not count.
    chatty = chatty || line.rfind("Chatty/iterations:3", 0) == 0;
    quiet = quiet || line.rfind("Quiet/iterations:3", 0) == 0;
  }
  EXPECT_TRUE(chatty);
  EXPECT_TRUE(quiet);
}

}  // namespace
}  // namespace velmor::bench
