// The round trip of a key as an application sees it through IBus: a libibus
// input context in a private D-Bus session and ibus-daemon sends the key
// press, receives the engine's answer and the preedit or commit signals the
// key caused. Each key is timed alone; the release is sent untimed.
//   velmorkivra: Velmor Kivra with predictions on, the build's default model
//     and a user dictionary of 150,000 words, pairs and triples
//     (target: p95 <= 5 ms per key, D-Bus included, and not slower than
//     the baseline).
//   m17n:ta:tamil99: Debian's ibus-m17n engine with its Tamil99 map, the
//     same keys through the same harness (the baseline).
// The two take turns, a round of 30 words each.
// The engine process runs on a private X server; everything lives in a
// private folder (HOME and the XDG folders) removed at the end.
#include <benchmark/benchmark.h>
#include <ibus.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/predictor/user_dictionary_fill.h"
#include "bench/report/BenchReport.h"
#include "ime/controller/Predictor.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "ime/ibus/tests/ibus_session.h"
#include "testing/private_display.h"

namespace {

constexpr int kKeyIntervalMs = 30;

namespace fs = std::filesystem;
using velmor::ime::ibus::testing::IbusTestClient;
using velmor::ime::ibus::testing::PrivateIbusSession;

constexpr std::size_t kUserWords = 150000;
constexpr int kRounds = 5;
const char* const kKivra = "velmorkivra";
const char* const kBaseline = "m17n:ta:tamil99";

// Words as typed on the phonetic layout; each is followed by a space.
const char* const kWords[] = {"vaNakkam", "nandri", "tamiz",  "ammA",     "kAlai",    "pAl",   "kalam", "tampi",
                              "padi",     "vIdu",   "taNNIr", "puttakam", "naNpan",   "kadal", "mazai", "vAnam",
                              "pU",       "kaN",    "ulakam", "nAL",      "makizcci", "arivu", "ceyti", "kavitai",
                              "paLLi",    "mUndru", "veLi",   "ezuttu",   "kuzantai", "appA"};

struct Run {
  std::vector<double> ms;
  int keys = 0;
  int keysWithText = 0;  // keys answered with a preedit update or a commit
};

struct Bench {
  fs::path folder;
  std::unique_ptr<PrivateIbusSession> session;
  std::map<std::string, Run> runs;
} bench;

double Percentile(std::vector<double> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
}

void SetFolder(const char* variable, const fs::path& path) {
  fs::create_directories(path);
  setenv(variable, path.c_str(), 1);
}

// The private folder and X server, the user dictionary where the engine
// looks for it (opened once, as on every day but the first), the session.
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
  velmor::ime::Predictor::Create(false)->setUserDictionary(database);

  bench.session =
      std::make_unique<PrivateIbusSession>(std::vector<fs::path>{KIVRA_COMPONENT_DIR, "/usr/share/ibus/component"});
  if (!bench.session->started()) {
    std::fprintf(stderr, "the private IBus session did not start:\n%s\n", bench.session->log().c_str());
    std::exit(1);
  }
}

unsigned StateOf(char key) { return key >= 'A' && key <= 'Z' ? IBUS_SHIFT_MASK : 0; }

// One key: the press and what it caused, timed; the release untimed.
void TimedKey(IbusTestClient& client, unsigned keyval, unsigned state, Run& run) {
  const int before = client.textSignals;
  const auto start = std::chrono::steady_clock::now();
  client.pressOnly(keyval, state);
  const auto end = std::chrono::steady_clock::now();
  run.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  ++run.keys;
  if (client.textSignals > before) ++run.keysWithText;
  client.release(keyval, state);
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
  state.counters["p50_ms"] = Percentile(run.ms, .5);
  state.counters["p95_ms"] = Percentile(run.ms, .95);
  state.counters["p99_ms"] = Percentile(run.ms, .99);
}

void PrintSummary() {
  std::printf("\nKey round trip through a private ibus-daemon (milliseconds, %d rounds of %zu words):\n", kRounds,
              std::size(kWords));
  std::printf("%-20s %8s %8s %8s %8s %s\n", "engine", "keys", "p50", "p95", "p99", "keys answered with text");
  for (const auto& [engine, run] : bench.runs)
    std::printf("%-20s %8d %8.3f %8.3f %8.3f %d\n", engine.c_str(), run.keys, Percentile(run.ms, .5),
                Percentile(run.ms, .95), Percentile(run.ms, .99), run.keysWithText);
  const double kivra = Percentile(bench.runs[kKivra].ms, .95);
  const double baseline = Percentile(bench.runs[kBaseline].ms, .95);
  std::printf("Targets: Velmor Kivra p95 <= 5 ms: %.3f; not slower than the Tamil99 baseline's p95 %.3f: %s\n", kivra,
              baseline, kivra <= baseline ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Prepare();
  std::size_t keys = 0;
  for (const char* word : kWords) keys += std::string(word).size() + 1;
  // The engines take turns, a round of the words each, so that both meet
  // the machine in the same moods; each round is a new application context.
  for (int round = 1; round <= kRounds; ++round)
    for (const char* engine : {kKivra, kBaseline})
      benchmark::RegisterBenchmark(("IbusRoundTrip/" + std::string(engine) + "/round" + std::to_string(round)).c_str(),
                                   [engine](benchmark::State& state) { TypeWords(state, engine); })
          ->Iterations(static_cast<benchmark::IterationCount>(keys))
          ->Unit(benchmark::kMicrosecond);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  bench.session.reset();
  velmor::testing::StopPrivateDisplay();
  PrintSummary();
  std::error_code ignored;
  fs::remove_all(bench.folder, ignored);
  return 0;
}
