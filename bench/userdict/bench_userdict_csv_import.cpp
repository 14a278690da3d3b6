// Time of the word-list CSV import of 300 new words into a store of 3,000
// words and into one of 165,000 (the input method's learned words at their
// limit), each import into a fresh copy of its store. The import's time
// should not grow with the store's size: target at most 2 s for the large
// store, shown beside the small store's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "bench/report/BenchReport.h"
#include "bench/words/tamil_words.h"
#include "platform/private_dir.h"
#include "shared/text/StringConvert.h"
#include "userdict/DatabaseKey.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/TamilText.h"

namespace {

// A fixed raw key: stores open without key derivation.
const char kRawKey[] = "x'7c2d0e4f9a21d87e5c4b3a29180f6e5d4c3b2a1908f7e6d5c4b3a29181706f5e'";
constexpr int kRows = 300;

std::filesystem::path folder;
std::set<std::u16string> used;
std::map<int, double> importMs;  // by store size

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, message ? message : "");
    std::exit(1);
  }
}

// A store of `words` distinct words, one in a hundred at the user level,
// the rest learned.
std::filesystem::path MakeStore(int words, std::mt19937& random) {
  const std::filesystem::path path = folder / ("store-" + std::to_string(words) + ".data");
  {
    velmor::userdict::QuorinUserDictionary store;
    if (!store.initialize(path.string())) std::exit(1);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(1);
  const std::string key = velmor::userdict::databaseKey();
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO words (word, consonants, frequency, last_used, keep) VALUES (?, ?, 1, 0, ?)", -1,
                     &insert, nullptr);
  for (int i = 0; i < words;) {
    const std::u16string word = velmor::bench::RandomTamilWord(random);
    if (!used.insert(word).second) continue;
    const std::u16string consonants = velmor::userdict::getConsonantPattern(word);
    sqlite3_bind_text16(insert, 1, word.data(), static_cast<int>(word.size() * 2), SQLITE_TRANSIENT);
    sqlite3_bind_text16(insert, 2, consonants.data(), static_cast<int>(consonants.size() * 2), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, i % 100 == 0 ? 1 : 0);
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
    ++i;
  }
  sqlite3_finalize(insert);
  exec(db, "COMMIT");
  sqlite3_close(db);
  return path;
}

// 300 rows of words no store holds.
std::string MakeWordList(std::mt19937& random) {
  std::string csv = "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n";
  for (int i = 0; i < kRows;) {
    const std::u16string word = velmor::bench::RandomTamilWord(random);
    if (!used.insert(word).second) continue;
    csv += "\"" + velmor::text::utf16ToUtf8(word) + "\",,\"note\",0\n";
    ++i;
  }
  const std::string path = (folder / "words.csv").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << csv;
  return path;
}

std::string wordList;

void BM_WordListImport(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  std::mt19937 random(static_cast<unsigned>(words));
  const std::filesystem::path original = MakeStore(words, random);
  const std::filesystem::path copy = folder / "copy.data";
  int added = 0;
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
    velmor::userdict::QuorinUserDictionary store;
    if (!store.initialize(copy.string())) std::exit(1);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    added = store.importWordsFromCSVFile(wordList);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  importMs[words] = ms;
  state.counters["added"] = added;
  state.counters["import_ms"] = ms;
}
BENCHMARK(BM_WordListImport)->Arg(3000)->Arg(165000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("VELMOR_USERDICT_KEY", kRawKey, 0);
  folder = velmor::platform::MakePrivateTempDir("bench-csv-import");
  std::mt19937 random(300);
  wordList = MakeWordList(random);
  benchmark::Initialize(&argc, argv);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  if (importMs.count(165000) != 0) {
    velmor::bench::SummaryFigure figure{"Word-list import of 300 rows into 165,000 words", importMs[165000], "ms",
                                        2000};
    if (importMs.count(3000) != 0) figure.baseline = velmor::bench::Baseline{"into 3,000 words", importMs[3000]};
    velmor::bench::PrintSummary(figure);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
