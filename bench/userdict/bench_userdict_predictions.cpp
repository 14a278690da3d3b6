// Speed of the completion query that the input method runs on every
// keystroke, on a generated store of 150,000 words with as many pairs and
// triples. For 1, 3, 10 and 30 prefix variations it times the literal query
// (a LIKE prefix test per variation, which reads the whole table) and the
// indexed one that getPredictionsForVariations runs (with the completion
// indexes the input method adds), and reports both and their ratio. Target: 95th percentile of the indexed query at
// most 5 ms for 30 variations.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/report/BenchReport.h"
#include "bench/words/tamil_words.h"
#include "userdict/DatabaseKey.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/TamilText.h"
#include "userdict/VariationQuery.h"

namespace {

using velmor::userdict::VariationQueryForm;

constexpr int kWords = 150000;
constexpr int kVariationCounts[] = {1, 3, 10, 30};
constexpr int kLiteralSamples = 20;
constexpr int kIndexedSamples = 400;

// A fixed raw key: the store is made and opened without key derivation.
const char kRawKey[] = "x'6b3c0e4f9a21d87e5c4b3a29180f6e5d4c3b2a1908f7e6d5c4b3a29181706f5e'";

using velmor::bench::kTamilConsonants;
using velmor::bench::RandomTamilWord;

// The confusable letters of the engine's enhancer.
const std::map<char16_t, std::u16string> kConfusable = {
    {u'ர', u"ற"},  {u'ற', u"ர"},  {u'ந', u"ணன"}, {u'ண', u"நன"}, {u'ன', u"நண"}, {u'ல', u"ளழ"},
    {u'ள', u"லழ"}, {u'ழ', u"லள"}, {u'ி', u"ீ"},   {u'ீ', u"ி"},   {u'ு', u"ூ"},  {u'ூ', u"ு"},
    {u'ெ', u"ே"},  {u'ே', u"ெ"},  {u'ொ', u"ோ"},  {u'ோ', u"ொ"},  {u'ை', u"ௌ"},  {u'ௌ', u"ை"},
};

struct Timings {
  double meanMs = 0;
  double p95Ms = 0;
};

struct Fixture {
  std::filesystem::path folder;
  velmor::userdict::QuorinUserDictionary store;
  sqlite3* raw = nullptr;
  std::vector<std::u16string> words;
  std::map<int, std::vector<velmor::userdict::PrefixVariations>> queries;  // by variation count
  std::map<std::pair<int, bool>, Timings> results;                         // (count, indexed)
};

Fixture* fixture = nullptr;

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, message ? message : "");
    std::exit(1);
  }
}

// 150,000 words (a few with shortcuts), and a pair and a triple per word, in
// one transaction.
void fillStore(Fixture& f) {
  std::mt19937 random(150000);
  std::set<std::u16string> used;
  // A large page cache while filling keeps the transaction's pages in memory
  // (this connection only; the measurements run with the default cache).
  exec(f.raw, "PRAGMA cache_size = -262144");
  exec(f.raw, "BEGIN");
  sqlite3_stmt* word = nullptr;
  sqlite3_prepare_v2(f.raw,
                     "INSERT INTO words (word, consonants, shortcut, frequency, last_used, keep) VALUES (?, ?, ?, ?, "
                     "?, ?)",
                     -1, &word, nullptr);
  std::geometric_distribution<int> frequency(0.15);
  while (static_cast<int>(f.words.size()) < kWords) {
    const std::u16string text16 = RandomTamilWord(random);
    if (!used.insert(text16).second) continue;
    const std::u16string consonants = velmor::userdict::getConsonantPattern(text16);
    std::u16string shortcut16;
    if (random() % 50 == 0) {
      shortcut16 = std::u16string(1, kTamilConsonants[random() % kTamilConsonants.size()]) +
                   kTamilConsonants[random() % 4] + u"்";
      if (!used.insert(u"#" + shortcut16).second) shortcut16.clear();
    }
    sqlite3_bind_text16(word, 1, text16.data(), static_cast<int>(text16.size() * 2), SQLITE_STATIC);
    sqlite3_bind_text16(word, 2, consonants.data(), static_cast<int>(consonants.size() * 2), SQLITE_STATIC);
    if (shortcut16.empty()) {
      sqlite3_bind_null(word, 3);
    } else {
      sqlite3_bind_text16(word, 3, shortcut16.data(), static_cast<int>(shortcut16.size() * 2), SQLITE_STATIC);
    }
    sqlite3_bind_int(word, 4, 1 + frequency(random));
    sqlite3_bind_int64(word, 5, 1'700'000'000 + static_cast<int>(random() % 30'000'000));
    sqlite3_bind_int(word, 6, random() % 5 == 0 ? 1 : 0);
    if (sqlite3_step(word) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(word);
    f.words.push_back(text16);
  }
  sqlite3_finalize(word);
  exec(f.raw,
       "INSERT INTO bigrams (word1_id, word2_id, frequency) SELECT id, (id * 7919) % 150000 + 1, 1 + id % 9 FROM words;"
       "INSERT INTO trigrams (word1_id, word2_id, word3_id, frequency) SELECT id, (id * 7919) % 150000 + 1, "
       "(id * 104729) % 150000 + 1, 1 + id % 5 FROM words;");
  exec(f.raw, "COMMIT");
  exec(f.raw, "PRAGMA cache_size = -2000");
}

// The variations the enhancer would make of a prefix: the prefix first, then
// every mix of confusable letters, at most `count`.
velmor::userdict::PrefixVariations variationsOf(const std::u16string& prefix, size_t count) {
  std::vector<std::u16string> found = {prefix};
  for (size_t next = 0; next < found.size() && found.size() < count; ++next) {
    for (size_t i = 0; i < prefix.size() && found.size() < count; ++i) {
      const auto confusable = kConfusable.find(found[next][i]);
      if (confusable == kConfusable.end()) continue;
      for (char16_t other : confusable->second) {
        std::u16string variant = found[next];
        variant[i] = other;
        if (std::find(found.begin(), found.end(), variant) == found.end() && found.size() < count) {
          found.push_back(variant);
        }
      }
    }
  }
  velmor::userdict::PrefixVariations variations;
  float weight = 1.0f;
  for (const auto& text : found) variations.emplace_back(text, weight *= 0.95f);
  return variations;
}

// For each count, prefixes of stored words: the shortest prefix (from two
// units) that has that many variations.
void makeQueries(Fixture& f) {
  std::mt19937 random(30);
  for (int count : kVariationCounts) {
    auto& sets = f.queries[count];
    while (sets.size() < 64) {
      const std::u16string& word = f.words[random() % f.words.size()];
      for (size_t length = 2; length <= word.size(); ++length) {
        velmor::userdict::PrefixVariations variations =
            variationsOf(word.substr(0, length), static_cast<size_t>(count));
        if (static_cast<int>(variations.size()) == count) {
          sets.push_back(std::move(variations));
          break;
        }
      }
    }
  }
}

Timings summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Timings t;
  for (double v : ms) t.meanMs += v;
  t.meanMs /= static_cast<double>(ms.size());
  t.p95Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.95))];
  return t;
}

void BM_CompletionQuery(benchmark::State& state, int count, bool indexed) {
  Fixture& f = *fixture;
  const auto& sets = f.queries.at(count);
  std::vector<double> ms;
  size_t i = 0, rows = 0;
  for (auto _ : state) {
    const velmor::userdict::PrefixVariations& variations = sets[i++ % sets.size()];
    const auto start = std::chrono::steady_clock::now();
    const std::vector<velmor::userdict::UserWordData> result =
        indexed ? f.store.getPredictionsForVariations(variations)
                : velmor::userdict::queryVariations(f.raw, variations, VariationQueryForm::kLiteral);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    rows += result.size();
    benchmark::DoNotOptimize(result.data());
  }
  const Timings t = summarise(ms);
  f.results[{count, indexed}] = t;
  state.counters["mean_ms"] = t.meanMs;
  state.counters["p95_ms"] = t.p95Ms;
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(ms.size());
  const auto literal = f.results.find({count, false});
  if (indexed && literal != f.results.end()) state.counters["literal_over_indexed"] = literal->second.meanMs / t.meanMs;
}

void printSummary(const Fixture& f) {
  std::printf("\nCompletion query at %d words (milliseconds):\n", kWords);
  std::printf("%10s %14s %13s %14s %13s %8s\n", "variations", "literal mean", "literal p95", "indexed mean",
              "indexed p95", "ratio");
  for (int count : kVariationCounts) {
    const Timings literal = f.results.at({count, false});
    const Timings indexed = f.results.at({count, true});
    std::printf("%10d %14.3f %13.3f %14.3f %13.3f %7.0fx\n", count, literal.meanMs, literal.p95Ms, indexed.meanMs,
                indexed.p95Ms, literal.meanMs / indexed.meanMs);
  }
  const Timings literal = f.results.at({30, false});
  const Timings indexed = f.results.at({30, true});
  velmor::bench::PrintSummary({.figure = "completion query p95 at 30 variations",
                               .value = indexed.p95Ms,
                               .unit = "ms",
                               .target = 5.0,
                               .baseline = velmor::bench::Baseline{"the literal LIKE query", literal.p95Ms}});
}

}  // namespace

int main(int argc, char** argv) {
  setenv("VELMOR_USERDICT_KEY", kRawKey, 0);
  benchmark::Initialize(&argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return 1;

  auto* f = new Fixture;
  fixture = f;
  f->folder = folder;
  const std::string path = (f->folder / "kivrauser.data").string();
  if (!f->store.initialize(path)) return 1;
  sqlite3_open(path.c_str(), &f->raw);
  const std::string key = velmor::userdict::databaseKey();
  sqlite3_key(f->raw, key.data(), static_cast<int>(key.size()));
  fillStore(*f);
  // The indexes the input method adds once it has opened the store.
  if (!f->store.ensureCompletionIndexes()) return 1;
  makeQueries(*f);

  for (int count : kVariationCounts) {
    benchmark::RegisterBenchmark(("BM_LiteralLikeQuery/" + std::to_string(count)).c_str(), BM_CompletionQuery, count,
                                 false)
        ->Iterations(kLiteralSamples)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_IndexedRangeQuery/" + std::to_string(count)).c_str(), BM_CompletionQuery, count,
                                 true)
        ->Iterations(kIndexedSamples)
        ->Unit(benchmark::kMillisecond);
  }
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  if (f->results.size() == 2 * std::size(kVariationCounts)) printSummary(*f);

  sqlite3_close(f->raw);
  delete f;
  std::filesystem::remove_all(folder);
  return 0;
}
