// The input method as an application meets it through IBus, side by side
// with Debian's ibus-m17n engine and its Tamil99 map (the baseline), both
// measured in the same run in the same private D-Bus session, ibus-daemon and
// X server:
//   IbusStart: from selecting the engine (the daemon starts its process) to
//     the first key's candidates, for Velmor Kivra (they arrive in IBus's
//     lookup table), and to the first key's text for ibus-m17n, which has
//     no candidates (target: at most 500 ms). Each sample is a new session;
//     the two engines take turns.
//   IbusRoundTrip: a libibus input context sends each key's press and its
//     release, each timed alone until its answer and what the key caused
//     have arrived; the two engines take turns, a round of 30 words each
//     (target: not slower than ibus-m17n at p50, p95 and p99, press and
//     release both).
//   The engines' memory (resident set) once the rounds are typed (target:
//     at most 60 MB).
// Velmor Kivra runs with predictions on, the build's default model and a
// user dictionary of 150,000 words, pairs and triples. Everything lives in a
// private folder (HOME and the XDG folders) removed at the end.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <ibus.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/predictor/user_dictionary_fill.h"
#include "bench/report/BenchReport.h"
#include "ime/controller/PredictionEngine.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "ime/ibus/tests/ibus_session.h"
#include "testing/private_display.h"

namespace {

namespace fs = std::filesystem;
using velmor::bench::Baseline;
using velmor::bench::PrintSummary;
using velmor::ime::ibus::testing::IbusTestClient;
using velmor::ime::ibus::testing::PrivateIbusSession;
using Clock = std::chrono::steady_clock;

constexpr int kKeyIntervalMs = 30;
constexpr std::size_t kUserWords = 150000;
constexpr int kRounds = 5;
constexpr int kStarts = 5;
constexpr double kStartTargetMs = 500;
constexpr double kMemoryTargetMb = 60;
const char* const kKivra = "velmorkivra";
const char* const kBaseline = "m17n:ta:tamil99";
const char* const kBaselineName = "ibus-m17n";

// Words as typed on the phonetic layout; each is followed by a space.
const char* const kWords[] = {"vaNakkam", "nandri", "tamiz",  "ammA",     "kAlai",    "pAl",   "kalam", "tampi",
                              "padi",     "vIdu",   "taNNIr", "puttakam", "naNpan",   "kadal", "mazai", "vAnam",
                              "pU",       "kaN",    "ulakam", "nAL",      "makizcci", "arivu", "ceyti", "kavitai",
                              "paLLi",    "mUndru", "veLi",   "ezuttu",   "kuzantai", "appA"};

struct Run {
  std::vector<double> press, release;
  int keysWithText = 0;  // presses answered with a preedit update or a commit
};

struct Bench {
  fs::path folder;
  // A connection of this process's own to the private X server, which ends
  // when its last client goes: the engine processes of the start samples
  // come and go.
  Display* display = nullptr;
  std::unique_ptr<PrivateIbusSession> session;
  std::map<std::string, Run> runs;
  std::map<std::string, std::vector<double>> starts;
  std::map<std::string, double> memoryMb;
} bench;

double Percentile(std::vector<double> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void SetFolder(const char* variable, const fs::path& path) {
  fs::create_directories(path);
  setenv(variable, path.c_str(), 1);
}

// The private folder and X server, and the user dictionary where the engine
// looks for it (opened once, as on every day but the first).
void Prepare() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-bench-ibus-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) std::exit(1);
  bench.folder = folder;
  SetFolder("HOME", bench.folder / "home");
  SetFolder("XDG_CONFIG_HOME", bench.folder / "home" / ".config");
  SetFolder("XDG_DATA_HOME", bench.folder / "home" / ".local" / "share");
  SetFolder("XDG_CACHE_HOME", bench.folder / "home" / ".cache");
  SetFolder("TMPDIR", bench.folder / "tmp");
  unsetenv("VELMOR_DEBUG");
  setenv("VELMOR_ACTIVITY_SERVICE_URL", "http://127.0.0.1:1", 1);  // the usage report goes nowhere
  velmor::testing::StartPrivateDisplay();
  bench.display = XOpenDisplay(nullptr);

  velmor::engine::VectorBasedPredictor model(false);
  if (!model.initialize(VELMOR_DEFAULT_MODEL)) {
    std::fprintf(stderr, "the model %s did not load\n", VELMOR_DEFAULT_MODEL);
    std::exit(1);
  }
  std::vector<std::u16string> modelWords;
  for (const auto& [id, node] : model.getWordIdIndex()) modelWords.push_back(model.getCompleteNodeString(node));
  std::sort(modelWords.begin(), modelWords.end());
  const fs::path support =
      bench.folder / "home" / ".local" / "share" / "group.com.velmor.kivra" / "Library" / "Application Support";
  fs::create_directories(support);
  const std::string database = (support / "kivrauser.data").string();
  velmor::bench::FillUserDictionary(database, modelWords, kUserWords, kUserWords, kUserWords);
  velmor::ime::PredictionEngine::Create(false)->setUserDictionary(database);
}

std::unique_ptr<PrivateIbusSession> StartSession(const PrivateIbusSession::Environment& environment) {
  auto session = std::make_unique<PrivateIbusSession>(
      std::vector<fs::path>{KIVRA_COMPONENT_DIR, "/usr/share/ibus/component"}, environment);
  if (!session->started()) {
    std::fprintf(stderr, "the private IBus session did not start:\n%s\n", session->log().c_str());
    std::exit(1);
  }
  return session;
}

unsigned StateOf(char key) { return key >= 'A' && key <= 'Z' ? IBUS_SHIFT_MASK : 0; }

// From selecting the engine in a new session to the first key's candidates
// (Velmor Kivra) or text (the baseline).
void IbusStart(benchmark::State& state, const std::string& engine) {
  for (auto _ : state) {
    // The candidates come to the client through the lookup table.
    auto session = StartSession({{"VELMOR_IBUS_LOOKUP_TABLE", "on"}});
    IbusTestClient client;
    const auto start = Clock::now();
    bool done = client.selectEngine(engine);
    client.press(IBUS_KEY_k);
    client.press(IBUS_KEY_a);
    done = done && client.waitFor(
                       [&] {
                         if (engine == kKivra) return client.lookupTableVisible && !client.lookupTable.empty();
                         return client.textSignals > 0;
                       },
                       30000);
    const double ms = Ms(Clock::now() - start);
    state.SetIterationTime(ms / 1000);
    if (!done) {
      state.SkipWithError(("no answer from " + engine + ":\n" + session->log()).c_str());
      break;
    }
    bench.starts[engine].push_back(ms);
  }
  unsetenv("VELMOR_IBUS_LOOKUP_TABLE");
  state.counters["p50_ms"] = Percentile(bench.starts[engine], .5);
}

// One key: the press and what it caused, timed; then the release, timed.
void TimedKey(IbusTestClient& client, unsigned keyval, unsigned state, Run& run) {
  const int before = client.textSignals;
  auto start = Clock::now();
  client.pressOnly(keyval, state);
  run.press.push_back(Ms(Clock::now() - start));
  if (client.textSignals > before) ++run.keysWithText;
  start = Clock::now();
  client.release(keyval, state);
  run.release.push_back(Ms(Clock::now() - start));
}

void TypeWords(benchmark::State& state, const std::string& engine) {
  IbusTestClient client;
  if (!client.selectEngine(engine)) {
    state.SkipWithError(("the engine " + engine + " could not be selected").c_str());
    return;
  }
  // The engine's first keys load what it needs; they are not timed.
  client.type("nandri vaNakkam ");
  client.waitFor([] { return false; }, 200);
  Run& run = bench.runs[engine];
  std::size_t word = 0, key = 0;
  for (auto _ : state) {
    const std::string text = std::string(kWords[word]) + " ";
    const char c = text[key];
    TimedKey(client, c == ' ' ? IBUS_KEY_space : static_cast<unsigned char>(c), StateOf(c), run);
    // A very fast typist's pace (about 200 words a minute): the next key
    // comes 30 ms later, as it would from a person.
    client.waitFor([] { return false; }, kKeyIntervalMs);
    if (++key == text.size()) {
      key = 0;
      word = (word + 1) % std::size(kWords);
    }
  }
  // The engine's keys so far, this round's and the earlier rounds'.
  state.counters["press_p95_ms"] = Percentile(run.press, .95);
  state.counters["release_p95_ms"] = Percentile(run.release, .95);
}

// The engines' resident sets once the rounds are typed.
void MeasureMemory() {
  const std::pair<std::string, std::string> engines[] = {{kKivra, "VelmorKivra"}, {kBaseline, "ibus-engine-m17n"}};
  for (const auto& [engine, program] : engines) {
    const std::optional<pid_t> process = bench.session->engineProcess(program);
    if (!process) continue;
    std::ifstream status("/proc/" + std::to_string(*process) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) bench.memoryMb[engine] = std::stod(line.substr(6)) / 1024;
  }
}

void PrintResults() {
  std::printf("\nKey round trip through a private ibus-daemon (milliseconds, %d rounds of %zu words):\n", kRounds,
              std::size(kWords));
  std::printf("%-20s %-8s %6s %8s %8s %8s\n", "engine", "", "keys", "p50", "p95", "p99");
  for (const auto& [engine, run] : bench.runs) {
    for (const auto& [what, ms] : {std::pair{"press", &run.press}, std::pair{"release", &run.release}})
      std::printf("%-20s %-8s %6zu %8.3f %8.3f %8.3f\n", engine.c_str(), what, ms->size(), Percentile(*ms, .5),
                  Percentile(*ms, .95), Percentile(*ms, .99));
  }
  const Run& ours = bench.runs[kKivra];
  const Run& peer = bench.runs[kBaseline];
  for (const auto& [what, mine, theirs] :
       {std::tuple{"press", &ours.press, &peer.press}, std::tuple{"release", &ours.release, &peer.release}}) {
    if (mine->empty() || theirs->empty()) continue;  // not run (a filter)
    for (const auto& [name, q] : {std::pair{"p50", .5}, std::pair{"p95", .95}, std::pair{"p99", .99}}) {
      const double baseline = Percentile(*theirs, q);
      PrintSummary({.figure = std::string("IBus key ") + what + " round trip " + name,
                    .value = Percentile(*mine, q),
                    .unit = "ms",
                    .target = baseline,
                    .targetNote = std::string("not slower than ") + kBaselineName,
                    .baseline = Baseline{kBaselineName, baseline}});
    }
  }
  if (!bench.starts[kKivra].empty() && !bench.starts[kBaseline].empty())
    PrintSummary({.figure = "engine start to first candidates p50",
                  .value = Percentile(bench.starts[kKivra], .5),
                  .unit = "ms",
                  .target = kStartTargetMs,
                  .baseline = Baseline{std::string(kBaselineName) + " start to first text",
                                       Percentile(bench.starts[kBaseline], .5)}});
  if (bench.memoryMb.count(kKivra))
    PrintSummary({.figure = "engine memory (resident set) after typing",
                  .value = bench.memoryMb[kKivra],
                  .unit = "MB",
                  .target = kMemoryTargetMb,
                  .baseline = bench.memoryMb.count(kBaseline)
                                  ? std::optional(Baseline{kBaselineName, bench.memoryMb[kBaseline]})
                                  : std::nullopt});
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Prepare();
  // The engines start in turns, one start each, so that both meet the
  // machine in the same moods.
  for (int round = 1; round <= kStarts; ++round)
    for (const char* engine : {kKivra, kBaseline})
      benchmark::RegisterBenchmark(("IbusStart/" + std::string(engine) + "/round" + std::to_string(round)).c_str(),
                                   [engine](benchmark::State& state) { IbusStart(state, engine); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  std::size_t keys = 0;
  for (const char* word : kWords) keys += std::string(word).size() + 1;
  // The engines take turns, a round of the words each, so that both meet
  // the machine in the same moods; each round is a new application context.
  for (int round = 1; round <= kRounds; ++round)
    for (const char* engine : {kKivra, kBaseline})
      benchmark::RegisterBenchmark(("IbusRoundTrip/" + std::string(engine) + "/round" + std::to_string(round)).c_str(),
                                   [engine](benchmark::State& state) {
                                     if (!bench.session) bench.session = StartSession({});
                                     TypeWords(state, engine);
                                   })
          ->Iterations(static_cast<benchmark::IterationCount>(keys))
          ->Unit(benchmark::kMicrosecond);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  if (bench.session) MeasureMemory();
  bench.session.reset();
  if (bench.display) XCloseDisplay(bench.display);
  velmor::testing::StopPrivateDisplay();
  PrintResults();
  std::error_code ignored;
  if (!std::getenv("VELMOR_KEEP_TEST_DIR")) fs::remove_all(bench.folder, ignored);
  return 0;
}
