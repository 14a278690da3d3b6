// Speed of the dictionary store on generated dictionaries in the encrypted
// database (built-in key), against its targets:
//   at 200,000 entries:
//     GetWordsWithString, prefix (1-3 units) and infix (4-6 units): p95 <= 20 ms
//     FindSimilarWords (threshold 1.0):                             p95 <= 50 ms
//     LookupWord (all dictionaries):                                p95 <= 2 ms
//     ImportCsvData of a custom dictionary of 2,500 entries:        <= 5 s
//   at 1,000,000 entries:
//     GetWordsWithString, prefix and infix:                         p95 <= 20 ms
//     FindSimilarWords:                                             p95 <= 50 ms
//   FindSimilarWords from 20,000 to 1,000,000 entries: its p95 grows less
//   than the entries (50 times), that is sublinearly;
// and the first-run unpacking and encryption of the shipped data, with its
// size, and the time the search indexes take to be made for a million rows
// stored without them (no target).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryManager.h"
#include "apps/dictionary/data/DictionaryPacking.h"
#include "apps/dictionary/data/DictionarySchema.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/SimilarLetters.h"
#include "bench/report/BenchReport.h"
#include "bench/words/tamil_words.h"
#include "shared/text/StringConvert.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSamples = 200;
constexpr int kFuzzySamples = 30;

struct Timings {
  double meanMs = 0;
  double p95Ms = 0;
};

// One generated dictionary in its own encrypted database.
struct Store {
  int entries = 0;
  std::string label;  // "20k", "200k", "1M"
  std::string path;
  std::unique_ptr<velmor::dictdata::DictionaryManager> manager;
  std::vector<std::wstring> words;  // the distinct stored words, or a sample of them
  double indexMs = 0;               // the search indexes made at the first opening
};

struct Fixture {
  fs::path folder;
  std::map<std::string, Store> stores;  // by label
  std::map<std::string, Timings> results;
  std::map<std::string, double> figures;
};

Fixture* fixture = nullptr;

std::wstring tamilWord(std::mt19937& random) {
  return velmor::text::u16stringToWstring(velmor::bench::RandomTamilWord(random));
}

std::wstring englishWord(std::mt19937& random) {
  std::wstring word;
  const int letters = 4 + static_cast<int>(random() % 8);
  for (int i = 0; i < letters; ++i) word += static_cast<wchar_t>(L'a' + random() % 26);
  return word;
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, message ? message : "");
    std::exit(1);
  }
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `entries` rows in four dictionaries: three quarters Tamil words with an
// English definition, a quarter English words with a Tamil one; some words
// in two dictionaries. Stored with the table layout alone, as another
// program (or an earlier version) stores them; the store's first opening
// then makes its search indexes. Up to 200,000 entries every distinct word
// is kept for the texts searched, above that every 50th.
Store makeStore(const fs::path& folder, int entries, const std::string& label) {
  Store store;
  store.entries = entries;
  store.label = label;
  store.path = (folder / ("dict_collection_" + label + ".data")).string();
  sqlite3* db = nullptr;
  sqlite3_open(store.path.c_str(), &db);
  const std::string key = velmor::dictdata::dictionaryKey();
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  exec(db, "PRAGMA cache_size = -262144");
  exec(db, (std::string(velmor::dictdata::kSourcesTableSql) + velmor::dictdata::kDictionaryTableSql).c_str());
  exec(db, "BEGIN");
  exec(db,
       "INSERT INTO sources (id, description) VALUES (1, 'English-Tamil'), (2, 'Tamil-English'), "
       "(3, 'Glossary'), (4, 'Names')");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO dictionary (word, definition, source) VALUES (?, ?, ?)", -1, &insert, nullptr);
  std::mt19937 random(static_cast<unsigned>(entries));
  std::set<std::wstring> used;
  const bool keepAll = entries <= 200000;
  for (int i = 0; i < entries; ++i) {
    const bool tamil = i % 4 != 0;
    std::wstring word = tamil ? tamilWord(random) : englishWord(random);
    if (i % 20 == 0 && !store.words.empty()) word = store.words[random() % store.words.size()];  // a second dictionary
    std::wstring definition;
    for (int w = 0; w < 4; ++w) definition += (w ? L" " : L"") + (tamil ? englishWord(random) : tamilWord(random));
    const std::string word8 = velmor::text::wstring_to_string(word),
                      definition8 = velmor::text::wstring_to_string(definition);
    sqlite3_bind_text(insert, 1, word8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, definition8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, 1 + static_cast<int>(random() % 4));
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
    if (keepAll ? used.insert(word).second : i % 50 == 1) store.words.push_back(word);
  }
  sqlite3_finalize(insert);
  exec(db, "COMMIT");
  sqlite3_close(db);
  const auto start = Clock::now();
  store.manager = std::make_unique<velmor::dictdata::DictionaryManager>(store.path);
  store.indexMs = since(start);
  return store;
}

Timings summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Timings t;
  for (double v : ms) t.meanMs += v;
  t.meanMs /= static_cast<double>(ms.size());
  t.p95Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.95))];
  return t;
}

// Texts typed in the search field: prefixes of stored words (1 to 3 units),
// or pieces from inside them (4 to 6 units).
std::vector<std::wstring> searchTexts(const Store& store, bool infix, int count) {
  std::mt19937 random(infix ? 46 : 13);
  std::vector<std::wstring> texts;
  while (static_cast<int>(texts.size()) < count) {
    const std::wstring& word = store.words[random() % store.words.size()];
    const size_t length = infix ? 4 + random() % 3 : 1 + random() % 3;
    if (word.size() < length + (infix ? 1 : 0)) continue;
    const size_t start = infix ? 1 + random() % (word.size() - length) : 0;
    texts.push_back(word.substr(start, length));
  }
  return texts;
}

Timings record(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
  const Timings t = summarise(ms);
  fixture->results[name] = t;
  state.counters["mean_ms"] = t.meanMs;
  state.counters["p95_ms"] = t.p95Ms;
  return t;
}

void BM_Completion(benchmark::State& state, const std::string& label, bool infix) {
  Store& store = fixture->stores.at(label);
  const std::vector<std::wstring> texts = searchTexts(store, infix, kSamples);
  std::vector<velmor::dictdata::DictionaryEntry> found;
  std::vector<double> ms;
  size_t i = 0, rows = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    rows += static_cast<size_t>(store.manager->GetWordsWithString(found, texts[i++ % texts.size()]));
    ms.push_back(since(start));
  }
  record(state, std::string(infix ? "infix " : "prefix ") + label, ms);
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(ms.size());
}

// Stored words holding a confusable letter, searched as the fallback
// searches them (threshold 1.0).
void BM_FindSimilarWords(benchmark::State& state, const std::string& label) {
  Store& store = fixture->stores.at(label);
  std::vector<std::wstring> texts;
  std::mt19937 random(7);
  while (texts.size() < kFuzzySamples) {
    const std::wstring& word = store.words[random() % store.words.size()];
    if (velmor::dictdata::containsOrnl(word)) texts.push_back(word);
  }
  std::vector<velmor::dictdata::DictionaryEntry> found;
  std::vector<double> ms;
  size_t i = 0, rows = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    rows += static_cast<size_t>(store.manager->FindSimilarWords(found, texts[i++ % texts.size()], 1.0));
    ms.push_back(since(start));
  }
  record(state, "fuzzy " + label, ms);
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(ms.size());
}

void BM_LookupWord(benchmark::State& state) {
  Store& store = fixture->stores.at("200k");
  std::mt19937 random(3);
  std::vector<double> ms;
  for (auto _ : state) {
    const std::wstring& word = store.words[random() % store.words.size()];
    const auto start = Clock::now();
    const velmor::dictdata::DictionaryLookup found =
        store.manager->LookupWord(word, velmor::dictdata::kAllDictionaries);
    ms.push_back(since(start));
    benchmark::DoNotOptimize(found.size());
  }
  record(state, "LookupWord", ms);
}

// A custom dictionary file of 2,500 new entries, imported into the store.
void BM_ImportCustomDictionary(benchmark::State& state) {
  Store& store = fixture->stores.at("200k");
  std::vector<double> ms;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string csv = (fixture->folder / ("custom" + std::to_string(run) + ".csv")).string();
    std::ofstream out(csv);
    out << "# generated\nDICTIONARY,Custom " << run << "\n";
    std::mt19937 random(2500 + run);
    for (int i = 0; i < 2500; ++i) {
      out << velmor::text::wstring_to_string(tamilWord(random)) << ","
          << velmor::text::wstring_to_string(englishWord(random)) << " " << i << "\n";
    }
    out.close();
    ++run;
    state.ResumeTiming();
    const auto start = Clock::now();
    const int added = store.manager->ImportCsvData(csv);
    ms.push_back(since(start));
    if (added != 2500) state.SkipWithError("import did not add 2,500 entries");
  }
  record(state, "ImportCsvData 2,500", ms);
}

// The first run: the shipped data unpacked and encrypted into a new database.
void BM_FirstRunUnpacking(benchmark::State& state) {
  const char* packed = VELMOR_DICTIONARY_DATA;
  std::vector<double> ms;
  int run = 0;
  for (auto _ : state) {
    const std::string target = (fixture->folder / ("first" + std::to_string(run++) + ".data")).string();
    const auto start = Clock::now();
    if (!velmor::dictdata::unpackShippedDictionary(packed, target, velmor::dictdata::builtInDictionaryKey())) {
      state.SkipWithError("unpacking failed");
      break;
    }
    ms.push_back(since(start));
    fixture->figures["encrypted bytes"] = static_cast<double>(fs::file_size(target));
  }
  if (ms.empty()) return;
  record(state, "First-run unpacking", ms);
  fixture->figures["packed bytes"] = static_cast<double>(fs::file_size(packed));
  std::ifstream in(packed, std::ios::binary);
  unsigned char size[4] = {};
  in.read(reinterpret_cast<char*>(size), 4);
  fixture->figures["plain bytes"] =
      static_cast<double>(size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24);
}

// One summary line of the suite's report (bench/report/BenchReport.h).
void summaryLine(const std::string& figure, double value, const std::string& unit, double bound,
                 const std::string& note = {}) {
  velmor::bench::PrintSummary({.figure = figure, .value = value, .unit = unit, .target = bound, .targetNote = note});
}

void printSummary(const Fixture& f) {
  struct Target {
    const char* name;
    double limitMs;
    bool p95;
  } targets[] = {
      {"prefix 200k", 20, true},
      {"infix 200k", 20, true},
      {"fuzzy 20k", 50, true},
      {"fuzzy 200k", 50, true},
      {"prefix 1M", 20, true},
      {"infix 1M", 20, true},
      {"fuzzy 1M", 50, true},
      {"LookupWord", 2, true},
      {"ImportCsvData 2,500", 5000, false},
      {"First-run unpacking", 0, false},
  };
  std::printf("\nDictionary store, encrypted (milliseconds; 20k, 200k, 1M: entries):\n");
  std::printf("%-28s %10s %10s %12s %8s\n", "operation", "mean", "p95", "target", "");
  for (const Target& t : targets) {
    const auto found = f.results.find(t.name);
    if (found == f.results.end()) continue;
    const double measured = t.p95 ? found->second.p95Ms : found->second.meanMs;
    std::printf(
        "%-28s %10.3f %10.3f %12s %8s\n", t.name, found->second.meanMs, found->second.p95Ms,
        t.limitMs > 0 ? ((t.p95 ? "p95 <= " : "<= ") + std::to_string(static_cast<int>(t.limitMs))).c_str() : "-",
        t.limitMs > 0 ? (measured <= t.limitMs ? "met" : "NOT met") : "");
  }
  for (const auto& [label, store] : f.stores) {
    std::printf("Search indexes made at the first opening of %s entries stored without them: %.0f ms\n", label.c_str(),
                store.indexMs);
  }
  if (f.figures.count("packed bytes")) {
    std::printf("Shipped data: %.0f bytes packed, %.0f bytes plain, %.0f bytes encrypted database\n",
                f.figures.at("packed bytes"), f.figures.at("plain bytes"), f.figures.at("encrypted bytes"));
  }

  std::printf("\n");
  auto p95 = [&](const char* name) { return f.results.count(name) ? f.results.at(name).p95Ms : -1.0; };
  if (p95("fuzzy 1M") >= 0) summaryLine("dictionary fuzzy search p95, 1M entries", p95("fuzzy 1M"), "ms", 50);
  if (p95("fuzzy 20k") > 0 && p95("fuzzy 1M") >= 0) {
    // Sublinear: the time grows less than the entries do (50 times).
    char figure[160];
    std::snprintf(figure, sizeof figure,
                  "dictionary fuzzy search p95 growth, 20k to 1M entries (%.3g ms, %.3g ms, %.3g ms)", p95("fuzzy 20k"),
                  p95("fuzzy 200k"), p95("fuzzy 1M"));
    summaryLine(figure, p95("fuzzy 1M") / p95("fuzzy 20k"), "times", 50, "the entries grew 50 times: sublinear below");
  }
  if (p95("infix 1M") >= 0) summaryLine("dictionary infix search p95, 1M entries", p95("infix 1M"), "ms", 20);
  if (p95("prefix 1M") >= 0) summaryLine("dictionary prefix search p95, 1M entries", p95("prefix 1M"), "ms", 20);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  unsetenv("VELMOR_DICTIONARY_KEY");  // the product's key and its cost
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-dict-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return 1;
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);  // private unpacking folders inside the bench's own

  auto* f = new Fixture;
  fixture = f;
  f->folder = folder;
  for (const auto& [entries, label] : {std::pair{20000, "20k"}, {200000, "200k"}, {1000000, "1M"}}) {
    std::fprintf(stderr, "Filling a dictionary of %d entries...\n", entries);
    f->stores.emplace(label, makeStore(f->folder, entries, label));
  }

  for (const char* label : {"200k", "1M"}) {
    benchmark::RegisterBenchmark((std::string("BM_GetWordsWithString/prefix/") + label).c_str(), BM_Completion,
                                 std::string(label), false)
        ->Iterations(kSamples)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_GetWordsWithString/infix/") + label).c_str(), BM_Completion,
                                 std::string(label), true)
        ->Iterations(kSamples)
        ->Unit(benchmark::kMillisecond);
  }
  for (const char* label : {"20k", "200k", "1M"}) {
    benchmark::RegisterBenchmark((std::string("BM_FindSimilarWords/") + label).c_str(), BM_FindSimilarWords,
                                 std::string(label))
        ->Iterations(kFuzzySamples)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_LookupWord", BM_LookupWord)->Iterations(1000)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ImportCustomDictionary", BM_ImportCustomDictionary)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FirstRunUnpacking", BM_FirstRunUnpacking)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  printSummary(*f);

  f->stores.clear();
  delete f;
  fs::remove_all(folder);
  return 0;
}
