// Loading the language model and looking words up in it.
//   ResidentGrowthAfterLoad: resident memory added by constructing the
//     predictor and loading the capacity model (target: at most 60 MB).
//   LoadModel: constructing and loading (target: at most 300 ms).
//   WordPredictions/<n>: completion of prefixes of n UTF-16 units taken from
//     the model's own words, 10 results (target: p95 at most 0.5 ms).
//   NgramPredictions/<1|2>: next words after one or two context words taken
//     from the model's own pairs and triples, 10 results.
// Percentiles are over single calls and reported as counters in microseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/report/BenchReport.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace {

using velmor::engine::VectorBasedPredictor;

// statm counts in pages, and its second number is the resident part: 25600 pages of 4096 bytes
// give 100. If the file cannot be read, the result is 0.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Returns null when initialization fails; the predictor is then destroyed here. Otherwise the
// caller owns it.
std::unique_ptr<VectorBasedPredictor> Load(const char* path) {
  auto model = std::make_unique<VectorBasedPredictor>(false);
  if (!model->initialize(path)) return nullptr;
  return model;
}

// Loads a model at its first use and keeps it until the process ends; callers must not delete the
// pointer. There are just two slots, and a path other than the capacity model's uses the second,
// so a third model would need a slot of its own. A failed load leaves the slot empty, and the next
// call tries again.
const VectorBasedPredictor* Model(const char* path) {
  static std::unique_ptr<VectorBasedPredictor> capacity, shipped;
  auto& slot = std::string(path) == VELMOR_CAPACITY_MODEL ? capacity : shipped;
  if (!slot) slot = Load(path);
  return slot.get();
}

// Records single-call times and reports their percentiles.
class Percentiles {
 public:
  template <typename F>
  void time(F&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto end = std::chrono::steady_clock::now();
    // Stored after the end time is taken, so growth of the vector is not part of the sample.
    m_micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  // Call this after the last sample, with at least one recorded.
  void report(benchmark::State& state, double targetP95) {
    std::sort(m_micros.begin(), m_micros.end());
    // Takes the sample at the truncated rank, without interpolation: of 250 sorted times, q = 0.95
    // gives 237.5 and so index 237. The minimum keeps q = 1 inside the vector.
    const auto at = [&](double q) { return m_micros[std::min(m_micros.size() - 1, size_t(q * m_micros.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p95_us"] = at(0.95);
    state.counters["p99_us"] = at(0.99);
    if (targetP95 > 0) state.counters["p95_target_us"] = targetP95;
  }

 private:
  std::vector<double> m_micros;
};

// Gives an empty string for an id that the index does not hold.
std::u16string WordOf(const VectorBasedPredictor& model, uint32_t id) {
  const auto node = model.getWordIdIndex().find(id);
  return node == model.getWordIdIndex().end() ? std::u16string() : model.getCompleteNodeString(node->second);
}

void ResidentGrowthAfterLoad(benchmark::State& state) {
  for (auto _ : state) {
    const double before = ResidentMegabytes();
    auto model = Load(VELMOR_CAPACITY_MODEL);
    // The model is still alive here, so its memory counts. A second iteration could reuse pages
    // freed by the first and show too little growth.
    const double after = ResidentMegabytes();
    if (!model) {
      state.SkipWithError("the capacity model did not load");
      return;
    }
    state.counters["rss_growth_MB"] = after - before;
    state.counters["rss_target_MB"] = 60;
    state.counters["nodes"] = static_cast<double>(model->getNodes().size());
    state.counters["bigrams"] = static_cast<double>(model->getBigrams().size());
    state.counters["trigrams"] = static_cast<double>(model->getTrigrams().size());
  }
}
// First, while the process holds nothing else.
BENCHMARK(ResidentGrowthAfterLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void LoadModel(benchmark::State& state, const char* path) {
  for (auto _ : state) {
    // Loads anew in each iteration; Model() would answer from its cache after the first.
    auto model = Load(path);
    if (!model) state.SkipWithError("the model did not load");
    benchmark::DoNotOptimize(model.get());
  }
  state.counters["target_ms"] = 300;
}
BENCHMARK_CAPTURE(LoadModel, capacity, VELMOR_CAPACITY_MODEL)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadModel, default_model, VELMOR_DEFAULT_MODEL)->Iterations(10)->Unit(benchmark::kMillisecond);

// Prefixes of `length` units of words drawn at random from the model.
std::vector<std::u16string> Prefixes(const VectorBasedPredictor& model, size_t length, size_t count) {
  // Seeding with the length repeats the same draws in each run.
  std::mt19937_64 random(length);
  const auto& index = model.getWordIdIndex();
  std::vector<uint32_t> ids;
  for (const auto& [id, node] : index) ids.push_back(id);
  // Sorting makes the drawn words independent of the order in which the index is iterated.
  std::sort(ids.begin(), ids.end());
  std::vector<std::u16string> prefixes;
  // The limit on tries ends the search when few words are long enough: for 500 prefixes it stops
  // after 50,000 draws, and the list is then shorter than `count`. The same word may be drawn more
  // than once.
  for (size_t tries = 0; prefixes.size() < count && tries < 100 * count; ++tries) {
    const std::u16string word = WordOf(model, ids[random() % ids.size()]);
    if (word.size() >= length) prefixes.push_back(word.substr(0, length));
  }
  return prefixes;
}

void WordPredictions(benchmark::State& state, const char* path) {
  // A first load happens here, before the timed loop, so it does not enter the lookup times.
  auto* model = const_cast<VectorBasedPredictor*>(Model(path));
  if (!model) return state.SkipWithError("the model did not load");
  const auto prefixes = Prefixes(*model, static_cast<size_t>(state.range(0)), 500);
  Percentiles percentiles;
  size_t next = 0;
  for (auto _ : state) {
    // Goes round the list: with 500 prefixes, the 501st call takes the first again. Choosing the
    // prefix stays outside the recorded time.
    const std::u16string& prefix = prefixes[next++ % prefixes.size()];
    percentiles.time([&] { benchmark::DoNotOptimize(model->getWordPredictions(prefix, 10)); });
  }
  // The target is in microseconds: 500 is 0.5 ms.
  percentiles.report(state, 500);
}
BENCHMARK_CAPTURE(WordPredictions, capacity, VELMOR_CAPACITY_MODEL)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WordPredictions, default_model, VELMOR_DEFAULT_MODEL)
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMicrosecond);

// Contexts are collected before timing starts. Rows are drawn evenly, so a word that begins many
// rows is looked up more often.
void NgramPredictions(benchmark::State& state, const char* path) {
  auto* model = const_cast<VectorBasedPredictor*>(Model(path));
  if (!model) return state.SkipWithError("the model did not load");
  const bool triples = state.range(0) == 2;
  std::mt19937_64 random(7);
  std::vector<std::pair<std::u16string, std::u16string>> contexts;
  for (int i = 0; i < 500; ++i) {
    // A model without triples falls through to its pairs, so the run for two words then uses
    // one-word contexts.
    if (triples && !model->getTrigrams().empty()) {
      const auto& row = model->getTrigrams()[random() % model->getTrigrams().size()];
      // Only the first two words of the triple form the context; its third is left out.
      contexts.emplace_back(WordOf(*model, row.word1Id), WordOf(*model, row.word2Id));
    } else if (!model->getBigrams().empty()) {
      const auto& row = model->getBigrams()[random() % model->getBigrams().size()];
      contexts.emplace_back(WordOf(*model, row.word1Id), u"");
    }
  }
  // Also keeps the remainder below from dividing by zero.
  if (contexts.empty()) return state.SkipWithError("the model has no pairs");
  Percentiles percentiles;
  size_t next = 0;
  for (auto _ : state) {
    const auto& [first, second] = contexts[next++ % contexts.size()];
    percentiles.time([&] { benchmark::DoNotOptimize(model->getNgramPredictions(first, second, 10)); });
  }
  // Zero means no target, so the p95_target_us counter is left out.
  percentiles.report(state, 0);
}
// The arguments 1 and 2 are the number of context words, read through state.range(0).
BENCHMARK_CAPTURE(NgramPredictions, capacity, VELMOR_CAPACITY_MODEL)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NgramPredictions, default_model, VELMOR_DEFAULT_MODEL)
    ->DenseRange(1, 2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return velmor::bench::BenchmarkMain(argc, argv); }
