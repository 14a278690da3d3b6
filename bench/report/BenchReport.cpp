/*
 * Sends Google Benchmark's table to the original standard output while descriptor 1 points at
 * /dev/null, and builds the summary lines that hold a figure against its target. RunBenchmarks
 * duplicates the descriptor, lets the reporter write to the duplicate through a LineWriter, then
 * restores it. Summary lines go through stdio instead, so they belong after RunBenchmarks has
 * returned.
 */
#include "bench/report/BenchReport.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace velmor::bench {
namespace {

// An output buffer that writes each finished line to a file descriptor.
class LineWriter final : public std::streambuf {
 public:
  explicit LineWriter(int fd) : m_fd(fd) {}
  ~LineWriter() override { sync(); }

 protected:
  // No put area is set, so characters arrive here one by one and collect in m_line until a newline
  // sends them on.
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    m_line.push_back(static_cast<char>(c));
    if (c == '\n') sync();
    return c;
  }
  int sync() override {
    std::size_t done = 0;
    // write may take only part of the line; the loop goes on from the first byte not yet written.
    while (done < m_line.size()) {
      const ssize_t n = write(m_fd, m_line.data() + done, m_line.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    m_line.clear();
    return 0;
  }

 private:
  int m_fd;
  std::string m_line;
};

// A number with as many decimals as its size calls for.
std::string Number(double value) {
  const double size = std::fabs(value);
  // Larger values get fewer decimals: 9.5 gives 9.500, 42 gives 42.00, 150 gives 150.0 and 2500
  // gives 2500.
  const int decimals = size < 10 ? 3 : size < 100 ? 2 : size < 1000 ? 1 : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string WithUnit(double value, const std::string& unit) {
  return unit.empty() ? Number(value) : Number(value) + " " + unit;
}

}  // namespace

void RunBenchmarks() {
  // Text still buffered here would otherwise be flushed after the switch and end up in /dev/null.
  std::cout.flush();
  std::fflush(stdout);
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  const int report = dup(STDOUT_FILENO);
  if (report < 0) {
    benchmark::RunSpecifiedBenchmarks();
    return;
  }
  const int nowhere = open("/dev/null", O_WRONLY);
  if (nowhere >= 0) {
    dup2(nowhere, STDOUT_FILENO);
    close(nowhere);
  }
  {
    // The inner scope ends before report is closed, so the destructor's last sync still has an
    // open descriptor.
    LineWriter writer(report);
    std::ostream out(&writer);
    benchmark::ConsoleReporter table(benchmark::ConsoleReporter::OO_Tabular);
    table.SetOutputStream(&out);
    table.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&table);
    out.flush();
  }
  // Flushed before the descriptor is restored, so leftovers of the code under test don't follow
  // the table.
  std::cout.flush();
  std::fflush(stdout);
  dup2(report, STDOUT_FILENO);
  close(report);
}

int BenchmarkMain(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RunBenchmarks();
  benchmark::Shutdown();
  return 0;
}

bool Met(const SummaryFigure& figure) {
  return figure.higherIsBetter ? figure.value >= figure.target : figure.value <= figure.target;
}

std::string SummaryLine(const SummaryFigure& figure) {
  std::string line = "summary: " + figure.figure + ": " + WithUnit(figure.value, figure.unit);
  line += std::string(" | target ") + (figure.higherIsBetter ? ">= " : "<= ") + WithUnit(figure.target, figure.unit);
  if (!figure.targetNote.empty()) line += " (" + figure.targetNote + ")";
  if (figure.baseline) {
    line += " | " + figure.baseline->name + " " + WithUnit(figure.baseline->value, figure.unit) + ", ratio ";
    // A baseline of zero gives "-" in place of a division by zero.
    line += figure.baseline->value != 0 ? Number(figure.value / figure.baseline->value) : std::string("-");
  } else {
    line += " | no baseline in this run";
  }
  return line + (Met(figure) ? " | met" : " | NOT met");
}

void PrintSummary(const SummaryFigure& figure) {
  std::printf("%s\n", SummaryLine(figure).c_str());
  std::fflush(stdout);
}

}  // namespace velmor::bench
