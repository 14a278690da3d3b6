// What one keystroke costs per prefix length, with the variation list bounded
// (TamilEnhancer::generatePrefixVariations) and unbounded (the list as it
// grows without limit). Each family is measured for compositions of 1 to 20
// letters; the counter "variations" is the length of the list.
//
//   PrefixVariations*: building the list alone.
//   ModelCompletions*: the list, then one model completion (20 rows) per
//     entry, as the engine does for a prefix of two units or more; the
//     baseline ModelCompletionPrefixOnly completes the prefix alone.
//   StoreQuery*: one query of the user dictionary's shape over the list
//     (one "word LIKE ? || '%' OR shortcut LIKE ? || '%'" term per entry) on
//     150,000 words; StoreQueryPrefixOnly is the one-term baseline.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/report/BenchReport.h"
#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/TamilPrefixVariations.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace {

using velmor::engine::VectorBasedPredictor;
using velmor::engine::predictor::buildPrefixVariations;
using velmor::engine::predictor::TamilEnhancer;
using velmor::engine::predictor::WeightedVariations;

constexpr size_t kUnbounded = static_cast<size_t>(-1);

// Letters in which every consonant and vowel sign has a confusable partner:
// the worst case for the list's length.
const char16_t* const kConfusableLetters[] = {u"ந", u"ளி", u"ரு", u"ணெ", u"லொ", u"ழ", u"னீ", u"றே"};
// Letters of ordinary running text.
const char16_t* const kTextLetters[] = {u"நா", u"ன்", u"ப", u"ள்", u"ளி", u"க்", u"கு", u"ச்", u"செ", u"ன்",
                                        u"றே", u"ன்", u"அ", u"வ", u"ர்",  u"க", u"ள்",  u"வ", u"ந்",  u"தா"};

std::u16string Composition(int letters, bool confusable) {
  std::u16string text;
  for (int i = 0; i < letters; ++i) {
    text += confusable ? kConfusableLetters[i % 8] : kTextLetters[i % 20];
  }
  return text;
}

WeightedVariations Variations(const std::u16string& prefix, bool bounded) {
  // One enhancer for the whole run, as the engine holds one.
  static const TamilEnhancer enhancer;
  return bounded ? enhancer.generatePrefixVariations(prefix) : buildPrefixVariations(prefix, kUnbounded);
}

void Report(benchmark::State& state, const std::u16string& prefix, size_t variations) {
  state.counters["units"] = static_cast<double>(prefix.size());
  state.counters["variations"] = static_cast<double>(variations);
}

void PrefixVariations(benchmark::State& state, bool bounded, bool confusable) {
  const std::u16string prefix = Composition(static_cast<int>(state.range(0)), confusable);
  size_t count = 0;
  for (auto _ : state) {
    WeightedVariations list = Variations(prefix, bounded);
    count = list.size();
    benchmark::DoNotOptimize(list);
  }
  Report(state, prefix, count);
}

VectorBasedPredictor& Model() {
  static VectorBasedPredictor* model = [] {
    auto* loaded = new VectorBasedPredictor(false);
    if (!loaded->initialize(VELMOR_DEFAULT_MODEL_PATH)) throw std::runtime_error("default model did not load");
    return loaded;
  }();
  return *model;
}

void ModelCompletions(benchmark::State& state, bool bounded, bool confusable) {
  const std::u16string prefix = Composition(static_cast<int>(state.range(0)), confusable);
  VectorBasedPredictor& model = Model();
  size_t count = 0;
  for (auto _ : state) {
    WeightedVariations list = Variations(prefix, bounded);
    count = list.size();
    for (const auto& [text, weight] : list) benchmark::DoNotOptimize(model.getWordPredictions(text, 20));
  }
  Report(state, prefix, count);
}

void ModelCompletionPrefixOnly(benchmark::State& state) {
  const std::u16string prefix = Composition(static_cast<int>(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(Model().getWordPredictions(prefix, 20));
  Report(state, prefix, 1);
}

// An in-memory words table of the user dictionary's shape and indexes.
sqlite3* Store() {
  static sqlite3* db = [] {
    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    sqlite3_exec(handle,
                 "CREATE TABLE words (id INTEGER PRIMARY KEY, word TEXT UNIQUE NOT NULL, consonants TEXT NOT NULL,"
                 " shortcut TEXT UNIQUE, frequency INTEGER NOT NULL DEFAULT 1, last_used INTEGER NOT NULL DEFAULT 0,"
                 " emoji INTEGER NOT NULL DEFAULT 0, keep INTEGER NOT NULL DEFAULT 0);"
                 "CREATE INDEX idx_words_shortcut ON words(shortcut);"
                 "CREATE INDEX idx_words_word ON words(word);"
                 "CREATE INDEX idx_words_word_freq_last_used ON words(word, frequency DESC, last_used DESC);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(handle,
                       "INSERT OR IGNORE INTO words (word, consonants, frequency, last_used) VALUES (?, '', ?, ?)", -1,
                       &insert, nullptr);
    std::mt19937 random(7);
    for (int row = 0; row < 150000; ++row) {
      std::u16string word;
      const int letters = 2 + static_cast<int>(random() % 8);
      for (int i = 0; i < letters; ++i) word += kTextLetters[random() % 20];
      word += kConfusableLetters[random() % 8];
      sqlite3_bind_text16(insert, 1, word.data(), static_cast<int>(word.size() * 2), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, static_cast<int>(random() % 50));
      sqlite3_bind_int64(insert, 3, 1700000000 + row);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(handle, "COMMIT;", nullptr, nullptr, nullptr);
    return handle;
  }();
  return db;
}

// Runs the variations query; answers the rows found, or -1 when the
// statement could not be prepared.
int QueryStore(const WeightedVariations& list) {
  std::string sql = "SELECT word, shortcut, frequency, last_used, emoji FROM words WHERE (";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) sql += " OR ";
    sql += "(word LIKE ? || '%' OR shortcut LIKE ? || '%')";
  }
  sql += ") AND (frequency > 3 OR keep == 1) ORDER BY frequency DESC, last_used DESC LIMIT 5;";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(Store(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::u16string& text = list[i].first;
    const int bytes = static_cast<int>(text.size() * 2);
    sqlite3_bind_text16(statement, static_cast<int>(2 * i + 1), text.data(), bytes, SQLITE_STATIC);
    sqlite3_bind_text16(statement, static_cast<int>(2 * i + 2), text.data(), bytes, SQLITE_STATIC);
  }
  int rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
  sqlite3_finalize(statement);
  return rows;
}

void StoreQuery(benchmark::State& state, bool bounded, bool confusable) {
  const std::u16string prefix = Composition(static_cast<int>(state.range(0)), confusable);
  Store();
  size_t count = 0;
  int rows = 0;
  for (auto _ : state) {
    WeightedVariations list = Variations(prefix, bounded);
    count = list.size();
    rows = QueryStore(list);
  }
  Report(state, prefix, count);
  state.counters["prepared"] = rows >= 0 ? 1 : 0;
}

void StoreQueryPrefixOnly(benchmark::State& state) {
  const std::u16string prefix = Composition(static_cast<int>(state.range(0)), true);
  Store();
  for (auto _ : state) benchmark::DoNotOptimize(QueryStore({{prefix, 1.0f}}));
  Report(state, prefix, 1);
}

#define VELMOR_LETTERS DenseRange(1, 20, 1)->Unit(benchmark::kMicrosecond)
// The store's query scans the whole table once per entry: fewer lengths.
#define VELMOR_STORE_LETTERS \
  Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Arg(12)->Arg(16)->Arg(18)->Arg(20)->Unit(benchmark::kMillisecond)

BENCHMARK_CAPTURE(PrefixVariations, Unbounded_Confusable, false, true)->VELMOR_LETTERS;
BENCHMARK_CAPTURE(PrefixVariations, Bounded_Confusable, true, true)->VELMOR_LETTERS;
BENCHMARK_CAPTURE(PrefixVariations, Unbounded_Text, false, false)->VELMOR_LETTERS;
BENCHMARK_CAPTURE(PrefixVariations, Bounded_Text, true, false)->VELMOR_LETTERS;
BENCHMARK(ModelCompletionPrefixOnly)->VELMOR_LETTERS;
BENCHMARK_CAPTURE(ModelCompletions, Unbounded_Confusable, false, true)->VELMOR_LETTERS;
BENCHMARK_CAPTURE(ModelCompletions, Bounded_Confusable, true, true)->VELMOR_LETTERS;
BENCHMARK(StoreQueryPrefixOnly)->VELMOR_STORE_LETTERS;
BENCHMARK_CAPTURE(StoreQuery, Unbounded_Confusable, false, true)->VELMOR_STORE_LETTERS;
BENCHMARK_CAPTURE(StoreQuery, Bounded_Confusable, true, true)->VELMOR_STORE_LETTERS;

}  // namespace

int main(int argc, char** argv) { return velmor::bench::BenchmarkMain(argc, argv); }
