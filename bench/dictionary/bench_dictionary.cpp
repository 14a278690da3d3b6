// Speed of the dictionary store on a generated dictionary of 200,000 entries
// in the encrypted database (built-in key), against its targets:
//   GetWordsWithString, prefix (1-3 units) and infix (4-6 units): p95 <= 20 ms
//   FindSimilarWords (threshold 1.0):                             p95 <= 250 ms
//   LookupWord (all dictionaries):                                p95 <= 2 ms
//   ImportCsvData of a custom dictionary of 2,500 entries:        <= 5 s
// and the first-run unpacking and encryption of the shipped data, with its
// size (no target).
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
#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/SimilarLetters.h"
#include "bench/report/BenchReport.h"
#include "bench/words/tamil_words.h"
#include "shared/text/StringConvert.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 200000;
constexpr int kSamples = 200;
constexpr int kFuzzySamples = 30;

struct Timings {
  double meanMs = 0;
  double p95Ms = 0;
};

struct Fixture {
  fs::path folder;
  std::string path;
  std::unique_ptr<velmor::dictdata::DictionaryManager> store;
  std::vector<std::wstring> words;  // every stored word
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

// 200,000 entries in four dictionaries: three quarters Tamil words with an
// English definition, a quarter English words with a Tamil one; some words
// in two dictionaries.
void fillStore(Fixture& f) {
  { velmor::dictdata::DictionaryManager tables(f.path); }
  sqlite3* db = nullptr;
  sqlite3_open(f.path.c_str(), &db);
  const std::string key = velmor::dictdata::dictionaryKey();
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  exec(db, "PRAGMA cache_size = -262144");
  exec(db, "BEGIN");
  exec(db,
       "INSERT INTO sources (id, description) VALUES (1, 'English-Tamil'), (2, 'Tamil-English'), "
       "(3, 'Glossary'), (4, 'Names')");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO dictionary (word, definition, source) VALUES (?, ?, ?)", -1, &insert, nullptr);
  std::mt19937 random(200000);
  std::set<std::wstring> used;
  for (int i = 0; i < kEntries; ++i) {
    const bool tamil = i % 4 != 0;
    std::wstring word = tamil ? tamilWord(random) : englishWord(random);
    if (i % 20 == 0 && !f.words.empty()) word = f.words[random() % f.words.size()];  // a second dictionary
    std::wstring definition;
    for (int w = 0; w < 4; ++w) definition += (w ? L" " : L"") + (tamil ? englishWord(random) : tamilWord(random));
    const std::string word8 = velmor::text::wstring_to_string(word),
                      definition8 = velmor::text::wstring_to_string(definition);
    sqlite3_bind_text(insert, 1, word8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, definition8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, 1 + static_cast<int>(random() % 4));
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
    if (used.insert(word).second) f.words.push_back(word);
  }
  sqlite3_finalize(insert);
  exec(db, "COMMIT");
  sqlite3_close(db);
}

Timings summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Timings t;
  for (double v : ms) t.meanMs += v;
  t.meanMs /= static_cast<double>(ms.size());
  t.p95Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.95))];
  return t;
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Texts typed in the search field: prefixes of stored words (1 to 3 units),
// or pieces from inside them (4 to 6 units).
std::vector<std::wstring> searchTexts(const Fixture& f, bool infix, int count) {
  std::mt19937 random(infix ? 46 : 13);
  std::vector<std::wstring> texts;
  while (static_cast<int>(texts.size()) < count) {
    const std::wstring& word = f.words[random() % f.words.size()];
    const size_t length = infix ? 4 + random() % 3 : 1 + random() % 3;
    if (word.size() < length + (infix ? 1 : 0)) continue;
    const size_t start = infix ? 1 + random() % (word.size() - length) : 0;
    texts.push_back(word.substr(start, length));
  }
  return texts;
}

void record(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
  const Timings t = summarise(ms);
  fixture->results[name] = t;
  state.counters["mean_ms"] = t.meanMs;
  state.counters["p95_ms"] = t.p95Ms;
}

void BM_Completion(benchmark::State& state, bool infix) {
  const std::vector<std::wstring> texts = searchTexts(*fixture, infix, kSamples);
  std::vector<velmor::dictdata::DictionaryEntry> found;
  std::vector<double> ms;
  size_t i = 0, rows = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    rows += static_cast<size_t>(fixture->store->GetWordsWithString(found, texts[i++ % texts.size()]));
    ms.push_back(since(start));
  }
  record(state, infix ? "GetWordsWithString infix" : "GetWordsWithString prefix", ms);
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(ms.size());
}

void BM_FindSimilarWords(benchmark::State& state) {
  std::vector<std::wstring> texts;
  std::mt19937 random(7);
  while (texts.size() < kFuzzySamples) {
    const std::wstring& word = fixture->words[random() % fixture->words.size()];
    if (velmor::dictdata::containsOrnl(word)) texts.push_back(word);
  }
  std::vector<velmor::dictdata::DictionaryEntry> found;
  std::vector<double> ms;
  size_t i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    fixture->store->FindSimilarWords(found, texts[i++ % texts.size()], 1.0);
    ms.push_back(since(start));
  }
  record(state, "FindSimilarWords", ms);
}

void BM_LookupWord(benchmark::State& state) {
  std::mt19937 random(3);
  std::vector<double> ms;
  for (auto _ : state) {
    const std::wstring& word = fixture->words[random() % fixture->words.size()];
    const auto start = Clock::now();
    const velmor::dictdata::DictionaryLookup found =
        fixture->store->LookupWord(word, velmor::dictdata::kAllDictionaries);
    ms.push_back(since(start));
    benchmark::DoNotOptimize(found.size());
  }
  record(state, "LookupWord", ms);
}

// A custom dictionary file of 2,500 new entries, imported into the store.
void BM_ImportCustomDictionary(benchmark::State& state) {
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
    const int added = fixture->store->ImportCsvData(csv);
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

void printSummary(const Fixture& f) {
  struct Target {
    const char* name;
    double limitMs;
    bool p95;
  } targets[] = {
      {"GetWordsWithString prefix", 20, true}, {"GetWordsWithString infix", 20, true},
      {"FindSimilarWords", 250, true},         {"LookupWord", 2, true},
      {"ImportCsvData 2,500", 5000, false},    {"First-run unpacking", 0, false},
  };
  std::printf("\nDictionary store, %d entries, encrypted (milliseconds):\n", kEntries);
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
  if (f.figures.count("packed bytes")) {
    std::printf("Shipped data: %.0f bytes packed, %.0f bytes plain, %.0f bytes encrypted database\n",
                f.figures.at("packed bytes"), f.figures.at("plain bytes"), f.figures.at("encrypted bytes"));
  }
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
  f->path = (f->folder / "dict_collection.data").string();
  fillStore(*f);
  f->store = std::make_unique<velmor::dictdata::DictionaryManager>(f->path);

  benchmark::RegisterBenchmark("BM_GetWordsWithString/prefix", BM_Completion, false)
      ->Iterations(kSamples)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GetWordsWithString/infix", BM_Completion, true)
      ->Iterations(kSamples)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FindSimilarWords", BM_FindSimilarWords)
      ->Iterations(kFuzzySamples)
      ->Unit(benchmark::kMillisecond);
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

  f->store.reset();
  delete f;
  fs::remove_all(folder);
  return 0;
}
