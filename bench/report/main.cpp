// summary-line: prints one summary line of bench/report/BenchReport.h, for
// benchmark scripts that measure outside C++.
//   summary-line FIGURE VALUE UNIT TARGET [--note TEXT] [--baseline NAME VALUE] [--higher-is-better]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/report/BenchReport.h"

namespace {

constexpr char kUsage[] =
    "usage: summary-line FIGURE VALUE UNIT TARGET [--note TEXT] [--baseline NAME VALUE] [--higher-is-better]\n";

// Accepts the text only when strtod read something and stopped at its end: "12.5" passes, "12ms"
// and an empty argument do not.
bool Number(const char* text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::SummaryFigure figure;
  // The count is tested first, so argv[2] and argv[4] are read only when they exist.
  if (argc < 5 || !Number(argv[2], &figure.value) || !Number(argv[4], &figure.target)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  figure.figure = argv[1];
  figure.unit = argv[3];
  for (int i = 5; i < argc; ++i) {
    const std::string option = argv[i];
    // An option without its values fails this test, falls through to the last branch and ends with
    // the usage text.
    if (option == "--note" && i + 1 < argc) {
      figure.targetNote = argv[++i];
    } else if (option == "--baseline" && i + 2 < argc) {
      velmor::bench::Baseline baseline{argv[i + 1], 0};
      if (!Number(argv[i + 2], &baseline.value)) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      figure.baseline = baseline;
      // Skips the name and the value; the loop's own step then passes the option.
      i += 2;
    } else if (option == "--higher-is-better") {
      figure.higherIsBetter = true;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  velmor::bench::PrintSummary(figure);
  // Status 0 means the line was printed, even for a target not met.
  return 0;
}
