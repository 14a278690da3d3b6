// The engine as the input method waits for it, through the flat interface,
// with the debug flag off: the build's default model and a generated model at
// the loader's capacities (150,000 nodes, 400,000 pairs and triples), each
// with a user dictionary of 150,000 words, 150,000 pairs and 150,000 triples.
// The session starts in the input method's order of calls (seed files
// included).
//   WordPredictions/<model>/<n>: Predictor_GetWordPredictions for prefixes of
//     n UTF-16 units (1 to 8) of model and user words, 10 results
//     (target: p95 at most 5 ms); WordPredictions/<model>/first-letter: for
//     the first letter of those words, with its vowel sign or pulli (one or
//     two units; target: p95 at most 2 ms).
//   NgramPredictions/<model>/<1|2>: Predictor_GetNgramPredictions after one
//     or two context words from the user's and the model's pairs and triples,
//     half without a prefix, half with one letter (target: p95 at most 2 ms).
//   Learning/<model>: a commit's learning as the input method does it, the
//     word, its pair and its triple in one Predictor_LearnCommittedWord
//     (target: p95 at most 10 ms),
//     with the bytes the process writes for it (the store's log and its
//     checkpoints into the database, counted by the kernel).
// Percentiles are over single calls, in milliseconds; a summary table with
// the targets follows the benchmark output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/predictor/user_dictionary_fill.h"
#include "bench/report/BenchReport.h"
#include "ime/engine/PredictorApi.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "tools/predictor-driver/PredictorSession.h"

namespace {

using velmor::predictordriver::PredictorSession;

constexpr size_t kUserWords = 150000;
constexpr size_t kUserPairs = 150000;
constexpr size_t kUserTriples = 150000;
constexpr int kWordSamples = 300;
constexpr int kNgramSamples = 400;
constexpr int kLearningSamples = 200;
constexpr double kWordTargetMs = 5.0;
constexpr double kFirstLetterTargetMs = 2.0;
constexpr double kNgramTargetMs = 2.0;
constexpr double kLearningTargetMs = 10.0;

// A fixed raw key: the store opens without key derivation.
const char kRawKey[] = "x'5f2e3d4c5b6a79880f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778'";

struct Percentiles {
  double p50 = 0, p95 = 0, p99 = 0;
};

Percentiles Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
  return {at(0.50), at(0.95), at(0.99)};
}

struct Scenario {
  std::string name;
  std::string modelPath;
  std::filesystem::path folder;
  std::unique_ptr<PredictorSession> session;
  std::vector<std::u16string> modelWords;
  velmor::bench::UserDictionaryContent user;
  std::vector<std::pair<std::u16string, std::u16string>> modelPairs;  // (first, second) contexts of model triples
  std::vector<std::u16string> modelPairFirsts;
  std::map<std::string, std::vector<double>> samples;  // every sample by table row
  std::vector<double> learningBytes;                   // bytes written by each commit's learning
};

std::vector<std::unique_ptr<Scenario>> scenarios;

template <typename Call>
double TimeMs(Call&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The bytes this process has passed to write calls so far (the kernel's
// count, whatever the file system), or -1 when it cannot be read.
double BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string field;
  double value = 0;
  while (io >> field >> value)
    if (field == "wchar:") return value;
  return -1;
}

void Report(benchmark::State& state, std::vector<double>& all, const std::vector<double>& ms, double target) {
  const Percentiles p = Summarise(ms);
  state.counters["p50_ms"] = p.p50;
  state.counters["p95_ms"] = p.p95;
  state.counters["p99_ms"] = p.p99;
  state.counters["p95_target_ms"] = target;
  all.insert(all.end(), ms.begin(), ms.end());
}

std::unique_ptr<Scenario> Prepare(const std::string& name, const std::string& modelPath) {
  auto s = std::make_unique<Scenario>();
  s->name = name;
  s->modelPath = modelPath;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-bench-predictor-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) std::exit(1);
  s->folder = folder;

  velmor::engine::VectorBasedPredictor model(false);
  if (!model.initialize(modelPath)) {
    std::fprintf(stderr, "the model %s did not load\n", modelPath.c_str());
    std::exit(1);
  }
  std::vector<std::pair<uint32_t, uint32_t>> ids(model.getWordIdIndex().begin(), model.getWordIdIndex().end());
  std::sort(ids.begin(), ids.end());
  for (const auto& [id, node] : ids) s->modelWords.push_back(model.getCompleteNodeString(node));
  const auto wordOf = [&](uint32_t id) {
    const auto node = model.getWordIdIndex().find(id);
    return node == model.getWordIdIndex().end() ? std::u16string() : model.getCompleteNodeString(node->second);
  };
  std::mt19937 random(9);
  for (int i = 0; i < 200 && !model.getTrigrams().empty(); ++i) {
    const auto& row = model.getTrigrams()[random() % model.getTrigrams().size()];
    s->modelPairs.emplace_back(wordOf(row.word1Id), wordOf(row.word2Id));
  }
  for (int i = 0; i < 200 && !model.getBigrams().empty(); ++i) {
    s->modelPairFirsts.push_back(wordOf(model.getBigrams()[random() % model.getBigrams().size()].word1Id));
  }

  const auto start = std::chrono::steady_clock::now();
  const std::string database = (s->folder / "kivrauser.data").string();
  s->user = velmor::bench::FillUserDictionary(database, s->modelWords, kUserWords, kUserPairs, kUserTriples);
  const double fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  s->session = std::make_unique<PredictorSession>(
      velmor::predictordriver::SessionPaths{modelPath, database, std::string(VELMOR_SEED_FOLDER)});
  const auto& report = s->session->startup();
  if (report.initialize != 0 || report.setUserDictionary != 0 || report.loadBlacklist != 0) {
    std::fprintf(stderr, "the %s session did not start\n", name.c_str());
    std::exit(1);
  }
  std::fprintf(stderr, "%s: %zu model words, user dictionary filled in %.1f s\n", name.c_str(), s->modelWords.size(),
               fillSeconds);
  return s;
}

// The length in units of a word's first letter: the letter and the vowel
// sign, pulli or length mark after it.
size_t FirstLetterLength(const std::u16string& word) {
  return word.size() >= 2 && word[1] >= 0x0BBE && word[1] <= 0x0BD7 ? 2 : 1;
}

// Prefixes of `length` units (0: the first letter) of model and user words,
// alternately.
std::vector<std::u16string> Prefixes(const Scenario& s, size_t length, size_t count) {
  std::mt19937 random(static_cast<unsigned>(length));
  std::vector<std::u16string> prefixes;
  for (size_t tries = 0; prefixes.size() < count && tries < 1000 * count; ++tries) {
    const auto& source = tries % 2 ? s.user.words : s.modelWords;
    const std::u16string& word = source[random() % source.size()];
    const size_t units = length == 0 && !word.empty() ? FirstLetterLength(word) : length;
    if (word.size() >= units && word[0] >= 0x0B80 && word[0] <= 0x0BFF) prefixes.push_back(word.substr(0, units));
  }
  return prefixes;
}

void WordPredictions(benchmark::State& state, Scenario* s) {
  const auto prefixes = Prefixes(*s, static_cast<size_t>(state.range(0)), kWordSamples);
  std::vector<double> ms;
  size_t next = 0, found = 0;
  for (auto _ : state) {
    const std::u16string& prefix = prefixes[next++ % prefixes.size()];
    PredictorResult* results = nullptr;
    size_t count = 0;
    ms.push_back(TimeMs([&] {
      Predictor_GetWordPredictions(s->session->handle(), prefix.c_str(), TARGET_SCRIPT_TAMIL, ANNOTATION_MEANING, 10,
                                   &results, &count);
      velmor::predictordriver::copyResults(results, count);
      Predictor_FreeResults(results);
    }));
    found += count;
  }
  state.counters["results"] = static_cast<double>(found) / static_cast<double>(ms.size());
  if (state.range(0) == 0) {
    Report(state, s->samples["word predictions, first letter"], ms, kFirstLetterTargetMs);
    return;
  }
  Report(state, s->samples["word predictions, all lengths"], ms, kWordTargetMs);
  s->samples["word predictions, " + std::to_string(state.range(0)) + " units"] = ms;
}

void NgramPredictions(benchmark::State& state, Scenario* s) {
  const bool triples = state.range(0) == 2;
  std::mt19937 random(11);
  std::vector<double> ms;
  size_t found = 0;
  int i = 0;
  for (auto _ : state) {
    std::u16string first, second;
    const bool fromUser = i % 2 == 0 || (triples ? s->modelPairs.empty() : s->modelPairFirsts.empty());
    if (triples && fromUser) {
      const auto& triple = s->user.triples[random() % s->user.triples.size()];
      first = triple[0];
      second = triple[1];
    } else if (triples) {
      const auto& context = s->modelPairs[random() % s->modelPairs.size()];
      first = context.first;
      second = context.second;
    } else {
      first = fromUser ? s->user.pairs[random() % s->user.pairs.size()].first
                       : s->modelPairFirsts[random() % s->modelPairFirsts.size()];
    }
    const std::u16string prefix = (i / 2) % 2 == 0 ? u"" : std::u16string(1, u"கதபமவசநஅஇ"[random() % 9]);
    ++i;
    PredictorResult* results = nullptr;
    size_t count = 0;
    ms.push_back(TimeMs([&] {
      Predictor_GetNgramPredictions(s->session->handle(), first.c_str(), second.c_str(), prefix.c_str(),
                                    TARGET_SCRIPT_TAMIL, ANNOTATION_MEANING, 10, &results, &count);
      velmor::predictordriver::copyResults(results, count);
      Predictor_FreeResults(results);
    }));
    found += count;
  }
  state.counters["results"] = static_cast<double>(found) / static_cast<double>(ms.size());
  Report(state, s->samples[std::string("next words after ") + (triples ? "two words" : "one word")], ms,
         kNgramTargetMs);
}

void Learning(benchmark::State& state, Scenario* s) {
  std::mt19937 random(13);
  std::vector<double> ms;
  std::u16string earlier = s->user.words[100], last = s->user.words[200];
  unsigned seed = 900000;
  for (auto _ : state) {
    // Mostly words the user has, sometimes new ones.
    const std::u16string word =
        random() % 4 == 0 ? velmor::bench::RandomTamilWord(seed++) : s->user.words[random() % s->user.words.size()];
    PredictorHandle* handle = s->session->handle();
    const double before = BytesWritten();
    ms.push_back(
        TimeMs([&] { Predictor_LearnCommittedWord(handle, word.c_str(), 0, last.c_str(), earlier.c_str(), nullptr); }));
    s->learningBytes.push_back(BytesWritten() - before);
    earlier = last;
    last = word;
  }
  Report(state, s->samples["a commit's learning"], ms, kLearningTargetMs);
  state.counters["kB_per_commit"] = Summarise(s->learningBytes).p50 / 1024;
}

void PrintSummary() {
  std::printf("\nEngine through the flat interface, user dictionary of %zu words (milliseconds):\n", kUserWords);
  struct Kind {
    const char* figure;
    double target;
    double worst = 0;
  };
  for (const auto& s : scenarios) {
    Kind kinds[] = {{"word predictions p95, first letter", kFirstLetterTargetMs},
                    {"word predictions p95, longest of the prefix lengths", kWordTargetMs},
                    {"next-word predictions p95", kNgramTargetMs},
                    {"a commit's learning p95", kLearningTargetMs}};
    std::printf("%s model\n%-36s %8s %8s %8s %8s\n", s->name.c_str(), "", "p50", "p95", "p99", "target");
    for (const auto& [row, ms] : s->samples) {
      if (ms.empty()) continue;
      const Percentiles p = Summarise(ms);
      Kind& kind = row.ends_with("first letter") ? kinds[0]
                   : row.starts_with("word")     ? kinds[1]
                   : row.starts_with("next")     ? kinds[2]
                                                 : kinds[3];
      kind.worst = std::max(kind.worst, p.p95);
      std::printf("%-36s %8.3f %8.3f %8.3f %8.1f%s\n", row.c_str(), p.p50, p.p95, p.p99, kind.target,
                  p.p95 > kind.target ? "  NOT met" : "");
    }
    if (!s->learningBytes.empty()) {
      double total = 0;
      for (double bytes : s->learningBytes) total += bytes;
      const Percentiles p = Summarise(s->learningBytes);
      std::printf("%-36s %8.0f %8.0f %8.0f  (mean %.0f)\n", "a commit's learning, kB written", p.p50 / 1024,
                  p.p95 / 1024, p.p99 / 1024, total / static_cast<double>(s->learningBytes.size()) / 1024);
    }
    for (const Kind& kind : kinds)
      velmor::bench::PrintSummary({.figure = kind.figure + std::string(", ") + s->name + " model",
                                   .value = kind.worst,
                                   .unit = "ms",
                                   .target = kind.target});
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("VELMOR_USERDICT_KEY", kRawKey, 0);
  benchmark::Initialize(&argc, argv);
  scenarios.push_back(Prepare("default", VELMOR_DEFAULT_MODEL));
  scenarios.push_back(Prepare("capacity", VELMOR_CAPACITY_MODEL));

  for (const auto& s : scenarios) {
    // Length 0: the first letter of a word (one or two units).
    for (int length = 0; length <= 8; ++length) {
      const std::string suffix = length == 0 ? "first-letter" : std::to_string(length);
      benchmark::RegisterBenchmark(("WordPredictions/" + s->name + "/" + suffix).c_str(), WordPredictions, s.get())
          ->Arg(length)
          ->Iterations(kWordSamples)
          ->Unit(benchmark::kMillisecond);
    }
    for (int context = 1; context <= 2; ++context) {
      benchmark::RegisterBenchmark(("NgramPredictions/" + s->name + "/" + std::to_string(context)).c_str(),
                                   NgramPredictions, s.get())
          ->Arg(context)
          ->Iterations(kNgramSamples)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("Learning/" + s->name).c_str(), Learning, s.get())
        ->Iterations(kLearningSamples)
        ->Unit(benchmark::kMillisecond);
  }
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  PrintSummary();

  for (auto& s : scenarios) {
    const auto folder = s->folder;
    s.reset();
    std::filesystem::remove_all(folder);
  }
  return 0;
}
