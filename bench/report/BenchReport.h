// How every benchmark program of the suite reports, so that `make bench`
// (scripts/run-bench) gives the same lines on a terminal and in a file and
// can list every target at the end.
//
// The table: RunBenchmarks() in place of benchmark::RunSpecifiedBenchmarks().
// It writes Google Benchmark's console table, without colours, line by line
// to standard output; while the benchmarks run, whatever the code under test
// writes to standard output (the word-list editor's icon path, without a line
// end) is dropped, so it never lands inside a line of the table. Standard
// output is line-buffered from then on, so its lines and those of standard
// error keep their order in a file as on a terminal.
//
// The summary: one line per figure that has a target, in this form (fields
// separated by " | ", numbers with their unit):
//
//   summary: <figure>: <value> <unit> | target <= <bound> <unit>[ (<note>)] | <peer> <value> <unit>, ratio <r> | met
//
// "target >= " for figures where more is better. The third field names the
// baseline measured in the same run and the figure's ratio to it
// (figure / baseline), or says "no baseline in this run". The last field is
// "met" or "NOT met". scripts/run-bench repeats every summary line at the end
// with the count of targets not met. Scripts that measure outside C++ print
// the same line with the program `summary-line` (bench/report/main.cpp).
#pragma once

#include <optional>
#include <string>

namespace velmor::bench {

// Runs the registered benchmarks (benchmark::Initialize first) as above.
void RunBenchmarks();
// A whole main() for a program that only runs its registered benchmarks.
int BenchmarkMain(int argc, char** argv);

struct Baseline {
  std::string name{};  // the peer or the earlier state measured in the same run
  double value = 0;
};

struct SummaryFigure {
  std::string figure{};  // what is measured, e.g. "IBus key press p95"
  double value = 0;
  std::string unit;          // "ms", "MB", ...
  double target = 0;         // the bound the figure must keep
  std::string targetNote{};  // where the bound comes from, e.g. "ibus-m17n in this run"
  bool higherIsBetter = false;
  std::optional<Baseline> baseline{};
};

bool Met(const SummaryFigure& figure);
// The line, without its line end.
std::string SummaryLine(const SummaryFigure& figure);
// Writes the line to standard output at once.
void PrintSummary(const SummaryFigure& figure);

}  // namespace velmor::bench
