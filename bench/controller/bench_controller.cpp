// The whole input method controller as a key runs through it, with the real
// engine on its own thread, the build's default model and a user dictionary
// of 150,000 words, pairs and triples (the store's own key, as the product
// opens it):
//   ComposeKey: a key that changes the composition, from the key to its
//     candidates shown (target: <= 2 ms at p95), and the controller's own
//     share: the main thread's work for the key, its answer and showing the
//     candidates, without the engine's (target: <= 50 us at p95).
//   CommitKey: the space that commits a word, its learning queued
//     (target: <= 1 ms at p95).
//   Backspace: Backspace in a composition, with the candidates shown again.
//   FirstController: creating the first controller of a process until its
//     first candidates could be made: model load, store open and
//     maintenance, seeding (target: <= 500 ms).
// For every key the engine's prediction calls are timed alone too, and the
// machine's cost of waking a sleeping thread (the controller wakes the
// engine's thread once per key, in its own share) is measured alone.
// Percentiles over single keys; summary lines follow the benchmark output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/controller/timing_prediction_engine.h"
#include "bench/predictor/user_dictionary_fill.h"
#include "bench/report/BenchReport.h"
#include "ime/controller/headless/HeadlessSession.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace {

using velmor::bench::TimingPredictionEngine;
using velmor::ime::headless::HeadlessSession;
using velmor::ime::headless::NotatedKey;

constexpr std::size_t kUserWords = 150000;
constexpr int kRounds = 6;

// Words as typed on the phonetic layout.
const char* const kWords[] = {
    "v a N a k k a m",
    "n a n d r i",
    "t a m i z",
    "a m m A",
    "k A l a i",
    "p A l",
    "k a l a m",
    "t a m p i",
    "p a d i",
    "v I d u",
    "t a N N I r",
    "p u t t a k a m",
    "n a N p a n",
    "k a d a l",
    "m a z a i",
    "v A n a m",
    "p U",
    "k a N",
    "u l a k a m",
    "n A L",
    "m a k i z c c i",
    "a r i v u",
    "c e y t i",
    "k a v i t a i",
    "p a L L i",
    "m U n d r u",
    "v e L i",
    "e z u t t u",
    "k u z a n t a i",
    "a p p A",
};

struct Samples {
  std::vector<double> total, engine, own;
  void add(double totalMs, double engineMs, double ownMs) {
    total.push_back(totalMs);
    engine.push_back(engineMs);
    own.push_back(ownMs);
  }
};

struct Bench {
  std::filesystem::path folder;
  std::string model;
  std::shared_ptr<TimingPredictionEngine> timing;
  std::unique_ptr<HeadlessSession> session;
  std::vector<std::vector<NotatedKey>> words;
  NotatedKey space, backspace, escape;
  std::map<std::string, Samples> samples;
  double indexBuild = 0;          // the input method's first open of the filled store
  double firstCreation = 0;       // the process's first controller, seeding the store
  std::vector<double> creations;  // later ones, each with a new predictor
} bench;

// The engine writes lines of its own on standard output; they go nowhere
// while keys are timed.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
  }

 private:
  int m_saved = -1;
};

velmor::ime::headless::HeadlessOptions Options(std::shared_ptr<TimingPredictionEngine>* timing) {
  velmor::ime::headless::HeadlessOptions options;
  const std::string model = bench.model, folder = bench.folder.string();
  options.server.predictors.findResource = [model](std::string_view name, std::string_view) {
    return name == "ta_main" ? std::optional<std::string>(model) : std::nullopt;
  };
  options.server.predictors.applicationSupportDirectory = [folder] { return std::optional<std::string>(folder); };
  if (timing)
    options.server.predictors.create = [timing](bool debug) {
      *timing = std::make_shared<TimingPredictionEngine>(velmor::ime::PredictionEngine::Create(debug));
      return *timing;
    };
  options.resourceFolder = VELMOR_SEED_FOLDER;
  return options;
}

double TimeMs(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Prepare() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-bench-controller-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) std::exit(1);
  bench.folder = folder;
  bench.model = VELMOR_DEFAULT_MODEL;

  velmor::engine::VectorBasedPredictor model(false);
  if (!model.initialize(bench.model)) {
    std::fprintf(stderr, "the model %s did not load\n", bench.model.c_str());
    std::exit(1);
  }
  std::vector<std::u16string> modelWords;
  for (const auto& [id, node] : model.getWordIdIndex()) modelWords.push_back(model.getCompleteNodeString(node));
  std::sort(modelWords.begin(), modelWords.end());
  const std::string database = (bench.folder / "kivrauser.data").string();
  velmor::bench::FillUserDictionary(database, modelWords, kUserWords, kUserWords, kUserWords);
  // The input method has opened the store before, as on every day but the
  // first: its completion indexes exist (building them over 150,000 words
  // is a one-time cost of about half a second, timed here on its own).
  {
    QuietStdout quiet;
    std::shared_ptr<velmor::ime::PredictionEngine> earlier = velmor::ime::PredictionEngine::Create(false);
    bench.indexBuild = TimeMs([&] { earlier->setUserDictionary(database); });
  }

  for (const char* word : kWords) {
    std::string error;
    auto keys = velmor::ime::headless::ParseKeys(word, &error);
    if (!keys) std::exit(1);
    bench.words.push_back(*keys);
  }
  bench.space = velmor::ime::headless::ParseKeys("<SPACE>", nullptr)->front();
  bench.backspace = velmor::ime::headless::ParseKeys("<BS>", nullptr)->front();
  bench.escape = velmor::ime::headless::ParseKeys("<ESC>", nullptr)->front();
}

// Presses a key and records its time until its candidates are shown, the
// engine's part and the main thread's own work separated.
void Timed(const NotatedKey& key, Samples& samples) {
  bench.timing->takeEngineMs();
  HeadlessSession& session = *bench.session;
  const auto start = std::chrono::steady_clock::now();
  double own = TimeMs([&] {
    if (!session.controller().handle(key.event)) session.client().receivePassedKey(key.event);
  });
  for (;;) {
    session.server().predictors().waitIdle();
    int ran = 0;
    own += TimeMs([&] { ran = session.shell().runPending(); });
    if (ran == 0) break;
  }
  const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  samples.add(total, bench.timing->takeEngineMs(), own);
}

double Percentile(std::vector<double> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
}

// What waking a sleeping thread costs the waker on this machine: a thread
// waits for a job on a condition variable, as the engine's thread does, and
// works on each job for about as long as the engine makes a key's
// candidates; the waker's notify is timed. (0.3 s)
std::vector<double> ThreadWakeUpMs() {
  std::mutex mutex;
  std::condition_variable wake, done;
  bool job = false, finished = false, stop = false;
  std::thread worker([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return job || stop; });
      if (stop) return;
      job = false;
      lock.unlock();
      const auto start = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(300)) {
      }
      lock.lock();
      finished = true;
      done.notify_all();
    }
  });
  std::vector<double> ms;
  for (int i = 0; i < 1000; ++i) {
    {
      std::lock_guard lock(mutex);
      job = true;
    }
    ms.push_back(TimeMs([&] { wake.notify_all(); }));
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    finished = false;
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  wake.notify_all();
  worker.join();
  return ms;
}

void FirstController(benchmark::State& state) {
  QuietStdout quiet;
  for (auto _ : state) {
    std::unique_ptr<HeadlessSession> session;
    bench.creations.push_back(TimeMs([&] { session = std::make_unique<HeadlessSession>(Options(nullptr)); }));
  }
  state.counters["p50_ms"] = Percentile(bench.creations, .5);
  state.counters["first_ms"] = bench.firstCreation;
}

void ComposeKey(benchmark::State& state) {
  QuietStdout quiet;
  Samples& samples = bench.samples["a key that changes the composition"];
  std::size_t word = 0, key = 0;
  for (auto _ : state) {
    Timed(bench.words[word][key], samples);
    if (++key == bench.words[word].size()) {
      bench.session->press(bench.escape.event);  // the word ends untimed
      bench.session->press(bench.space.event);
      key = 0;
      word = (word + 1) % bench.words.size();
    }
  }
}

void CommitKey(benchmark::State& state) {
  QuietStdout quiet;
  Samples& samples = bench.samples["a commit (space), learning queued"];
  std::size_t word = 0;
  for (auto _ : state) {
    for (const NotatedKey& key : bench.words[word]) bench.session->press(key.event);
    Timed(bench.space, samples);
    word = (word + 1) % bench.words.size();
  }
}

void Backspace(benchmark::State& state) {
  QuietStdout quiet;
  Samples& samples = bench.samples["Backspace in a composition"];
  std::size_t word = 0;
  for (auto _ : state) {
    for (const NotatedKey& key : bench.words[word]) bench.session->press(key.event);
    Timed(bench.backspace, samples);
    bench.session->press(bench.escape.event);
    bench.session->press(bench.space.event);
    word = (word + 1) % bench.words.size();
  }
}

void PrintSummary() {
  std::printf("\nController with the real engine, default model, user dictionary of %zu words (milliseconds):\n",
              kUserWords);
  std::printf("%-36s %-8s %8s %8s %8s\n", "", "", "p50", "p95", "p99");
  for (const auto& [name, s] : bench.samples) {
    std::printf("%-36s %-8s %8.3f %8.3f %8.3f\n", name.c_str(), "key", Percentile(s.total, .5),
                Percentile(s.total, .95), Percentile(s.total, .99));
    std::printf("%-36s %-8s %8.3f %8.3f %8.3f\n", "", "engine", Percentile(s.engine, .5), Percentile(s.engine, .95),
                Percentile(s.engine, .99));
    std::printf("%-36s %-8s %8.3f %8.3f %8.3f\n", "", "own", Percentile(s.own, .5), Percentile(s.own, .95),
                Percentile(s.own, .99));
  }
  std::printf("creating the first controller: %.1f ms, seeding included (again with a new predictor: p50 %.1f ms)\n",
              bench.firstCreation, Percentile(bench.creations, .5));
  std::printf("(the input method's very first open of a store of that size builds its completion indexes: %.1f ms)\n",
              bench.indexBuild);
  const std::vector<double> wakeUp = ThreadWakeUpMs();
  std::printf("(waking a sleeping thread on this machine, once per key in the own share: p50 %.3f ms, p95 %.3f ms)\n",
              Percentile(wakeUp, .5), Percentile(wakeUp, .95));
  const Samples& compose = bench.samples["a key that changes the composition"];
  const Samples& commit = bench.samples["a commit (space), learning queued"];
  using velmor::bench::PrintSummary;
  PrintSummary({.figure = "controller key to candidates shown p95",
                .value = Percentile(compose.total, .95),
                .unit = "ms",
                .target = 2});
  PrintSummary({.figure = "controller own share of a key p95 (main thread's work)",
                .value = Percentile(compose.own, .95),
                .unit = "ms",
                .target = 0.05});
  PrintSummary(
      {.figure = "controller commit key p95", .value = Percentile(commit.total, .95), .unit = "ms", .target = 1});
  PrintSummary({.figure = "first controller to its first candidates",
                .value = bench.firstCreation,
                .unit = "ms",
                .target = 500});
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Prepare();
  benchmark::RegisterBenchmark("FirstController", FirstController)->Iterations(5)->Unit(benchmark::kMillisecond);
  {
    QuietStdout quiet;
    bench.firstCreation = TimeMs([] { bench.session = std::make_unique<HeadlessSession>(Options(&bench.timing)); });
  }
  std::size_t keys = 0;
  for (const auto& word : bench.words) keys += word.size();
  benchmark::RegisterBenchmark("ComposeKey", ComposeKey)
      ->Iterations(static_cast<benchmark::IterationCount>(keys) * kRounds)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("CommitKey", CommitKey)
      ->Iterations(static_cast<benchmark::IterationCount>(bench.words.size()) * kRounds)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Backspace", Backspace)
      ->Iterations(static_cast<benchmark::IterationCount>(bench.words.size()) * kRounds)
      ->Unit(benchmark::kMicrosecond);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  {
    QuietStdout quiet;
    bench.session.reset();  // writes the queued learning
  }
  PrintSummary();
  std::filesystem::remove_all(bench.folder);
  return 0;
}
