// Speed of the dictionary window over a generated dictionary of 200,000
// entries in the encrypted database (built-in key), against its targets:
//   program start to a usable window (on screen, with its word list
//   filled from the stored history):           p95 <= 1000 ms, and not
//                                                slower than GoldenDict's
//                                                start to its window
//   memory once started (PSS of all its processes): at most GoldenDict's
//   last keystroke to the result list:           p95 <= 300 + 100 ms
//   longest stall of the UI thread while a search runs:      p95 <= 50 ms
//   a stored page handed to its web view:                    p95 <= 30 ms
// and, without a target, the keystroke-to-list time when the fuzzy
// fallback runs, a stored page until its web view has loaded it, and the
// memory of both programs with a word's page shown. GoldenDict (when
// installed) is given the same 200,000 entries as a StarDict dictionary in
// a home of its own and started in turns with ours, round by round, so
// both meet the machine in the same state.
// Runs under its own Xvfb, in its own fresh HOME and XDG folders.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sqlite3.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/SimilarLetters.h"
#include "apps/dictionary/data/testing/DictionaryServiceStandin.h"
#include "bench/dictionary_app/peer_programs.h"
#include "bench/report/BenchReport.h"
#include "shared/text/PathHelpers.h"
#include "shared/text/StringConvert.h"
#include "testing/child_program.h"
#include "testing/private_display.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 200000;
const std::wstring kConsonants = L"கசடதபமயரறலளழவநணனஙஞ";
const std::wstring kSigns[] = {L"", L"ா", L"ி", L"ீ", L"ு", L"ூ", L"ெ", L"ே", L"ை", L"ொ", L"ோ", L"்"};

std::vector<std::wstring> gWords;
std::vector<std::pair<std::string, std::string>> gEntries;  // every entry (UTF-8), for GoldenDict
velmor::testing::ChildProgram::Environment gGoldenDict;     // empty: GoldenDict not installed
std::map<std::string, std::vector<double>> gResults;
velmor::dictapp::MainFrame* gFrame = nullptr;

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::wstring TamilWord(std::mt19937& random) {
  std::wstring word;
  const int syllables = 2 + static_cast<int>(random() % 4);
  for (int i = 0; i < syllables; ++i) {
    word += kConsonants[random() % kConsonants.size()];
    word += kSigns[random() % std::size(kSigns)];
  }
  return word;
}

std::wstring EnglishWord(std::mt19937& random) {
  std::wstring word;
  const int letters = 4 + static_cast<int>(random() % 8);
  for (int i = 0; i < letters; ++i) word += static_cast<wchar_t>(L'a' + random() % 26);
  return word;
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Three quarters Tamil words with English definitions, a quarter English
// words with Tamil ones, in four dictionaries.
void FillDictionary(const std::string& path) {
  { velmor::dictdata::DictionaryManager tables(path); }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string key = velmor::dictdata::dictionaryKey();
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  Exec(db, "BEGIN");
  Exec(db,
       "INSERT INTO sources (id, description) VALUES (1, 'English-Tamil'), (2, 'Tamil-English'), "
       "(3, 'Glossary'), (4, 'Names')");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO dictionary (word, definition, source) VALUES (?, ?, ?)", -1, &insert, nullptr);
  std::mt19937 random(200000);
  std::set<std::wstring> used;
  for (int i = 0; i < kEntries; ++i) {
    const bool tamil = i % 4 != 0;
    const std::wstring word = tamil ? TamilWord(random) : EnglishWord(random);
    std::wstring definition;
    for (int w = 0; w < 4; ++w) definition += (w ? L" " : L"") + (tamil ? EnglishWord(random) : TamilWord(random));
    const std::string word8 = velmor::text::wstring_to_string(word),
                      definition8 = velmor::text::wstring_to_string(definition);
    sqlite3_bind_text(insert, 1, word8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, definition8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, 1 + static_cast<int>(random() % 4));
    sqlite3_step(insert);
    sqlite3_reset(insert);
    if (used.insert(word).second) gWords.push_back(word);
    gEntries.emplace_back(word8, definition8);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// Runs the event loop until `done` holds, looking every millisecond, and
// records the longest gap between two looks (the UI thread's longest
// stall). Returns false after `timeoutMs`.
bool RunUntil(const std::function<bool()>& done, double* longestStallMs = nullptr, int timeoutMs = 10000) {
  wxGUIEventLoop loop;
  wxTimer tick;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  double longest = 0;
  bool met = false;
  tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    // A nested loop (a web view running a script) ends first.
    if (wxEventLoopBase::GetActive() != &loop) return;
    if (done()) {
      met = true;
      loop.Exit();
    } else if (Since(start) > timeoutMs) {
      loop.Exit();
    }
  });
  tick.Start(1);
  loop.Run();
  if (longestStallMs) *longestStallMs = longest;
  return met;
}

void Record(benchmark::State& state, const std::string& name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  gResults[name] = ms;
  double mean = 0;
  for (double v : ms) mean += v;
  state.counters["mean_ms"] = mean / static_cast<double>(ms.size());
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.95))];
}

double P95(const std::vector<double>& sorted) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(static_cast<double>(sorted.size()) * 0.95))];
}

struct ProgramRun {
  double windowMs = 0;                         // start to its window on screen (and usable)
  std::map<std::string, long> pssByProcessKb;  // once settled, by process name

  long PssKb() const {
    long total = 0;
    for (const auto& [name, kb] : pssByProcessKb) total += kb;
    return total;
  }
};

// Our program's memory with a word's page shown, by process name (MB).
std::map<std::string, std::vector<double>> gProcessMemory;

// What our program writes (with the debug setting on) once its word list
// is filled.
constexpr char kListFilled[] = "Search history listed";

// A program started as the desktop starts it, to its window on screen and,
// when `usableLine` is given, that line on its standard error; then settled
// (no processor time used for a second) and its memory read.
std::optional<ProgramRun> RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                     const velmor::testing::ChildProgram::Environment& environment,
                                     const std::string& usableLine = {}) {
  const Clock::time_point start = Clock::now();
  velmor::testing::ChildProgram child(program, arguments, environment);
  bool shown = false, usable = usableLine.empty();
  while (!(shown && usable) && Since(start) < 30000) {
    if (!shown) shown = velmor::testing::x11::FindTopLevelWindowOf(child.Pid()).has_value();
    if (!usable) usable = child.Errors().find(usableLine) != std::string::npos;
    if (!(shown && usable)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!(shown && usable)) return std::nullopt;
  ProgramRun run;
  run.windowMs = Since(start);
  velmor::bench::WaitUntilIdle(child.Pid(), 1000, 20000);
  for (const auto& [name, kb] : velmor::bench::TreePssByProcessKb(child.Pid())) run.pssByProcessKb[name] += kb;
  child.Signal(SIGTERM);
  child.WaitForExit();
  return run;
}

// Ours and GoldenDict in turns: start to the window and the memory once
// started, or (with `word`) the memory with that word's page shown.
void BM_ProgramStart(benchmark::State& state, bool word) {
  const std::string shownWord = gEntries[777].first;
  const std::vector<std::string> ours =
      word ? std::vector<std::string>{"kivratamildict://lookup?word=" + shownWord} : std::vector<std::string>{};
  const std::vector<std::string> peers = word ? std::vector<std::string>{shownWord} : std::vector<std::string>{};
  const std::string suffix = word ? ", word shown" : "";
  std::vector<double> ms, peerMs, pss, peerPss;
  for (auto _ : state) {
    const auto run = word ? RunProgram(VELMOR_DICTIONARY_PROGRAM, ours, {})
                          : RunProgram(VELMOR_DICTIONARY_PROGRAM, ours, {{"VELMOR_DEBUG", "1"}}, kListFilled);
    if (!run) {
      state.SkipWithError("the program showed no window");
      return;
    }
    ms.push_back(run->windowMs);
    pss.push_back(static_cast<double>(run->PssKb()) / 1024.0);
    if (word) {
      for (const auto& [name, kb] : run->pssByProcessKb) gProcessMemory[name].push_back(static_cast<double>(kb) / 1024);
    }
    if (gGoldenDict.empty()) continue;
    if (const auto peer = RunProgram(velmor::bench::GoldenDictProgram(), peers, gGoldenDict)) {
      peerMs.push_back(peer->windowMs);
      peerPss.push_back(static_cast<double>(peer->PssKb()) / 1024.0);
    }
  }
  if (!word) Record(state, "program start", ms);
  Record(state, "program memory" + suffix, pss);
  if (!peerMs.empty()) {
    if (!word) gResults["GoldenDict start"] = (std::sort(peerMs.begin(), peerMs.end()), peerMs);
    gResults["GoldenDict memory" + suffix] = (std::sort(peerPss.begin(), peerPss.end()), peerPss);
  }
}

// Another window in a running process (the web engine already started).
void BM_WindowInRunningProcess(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto* frame = new velmor::dictapp::MainFrame("Velmor Dictionary Manager");
    frame->Show();
    RunUntil([frame] { return frame->IsShownOnScreen(); });
    ms.push_back(Since(start));
    frame->Destroy();
    RunUntil([] { return true; });
  }
  Record(state, "window in a running process", ms);
}

// Texts typed in the search field, each ending with the keystroke timed:
// prefixes of stored words (1 to 4 characters), or, with `fuzzy`, stored
// words with one confusable letter swapped (found only by the fallback).
std::vector<std::wstring> SearchTexts(bool fuzzy, int count) {
  std::mt19937 random(fuzzy ? 77 : 13);
  std::set<std::wstring> seen;
  std::vector<std::wstring> texts;
  const std::wstring swap = L"றரளலழணநன";
  while (static_cast<int>(texts.size()) < count) {
    std::wstring text = gWords[random() % gWords.size()];
    if (fuzzy) {
      const size_t at = text.find_first_of(swap);
      if (at == std::wstring::npos) continue;
      text[at] = text[at] == L'ர' ? L'ற' : text[at] == L'ற' ? L'ர' : text[at] == L'ந' ? L'ன' : L'ந';
    } else {
      text = text.substr(0, 1 + random() % 4);
    }
    if (seen.insert(text).second) texts.push_back(text);
  }
  return texts;
}

void BM_KeystrokeToList(benchmark::State& state, bool fuzzy) {
  const std::vector<std::wstring> texts = SearchTexts(fuzzy, static_cast<int>(state.max_iterations));
  std::vector<double> toList, stalls;
  size_t i = 0;
  for (auto _ : state) {
    const int shown = gFrame->GetSearchesShown();
    double stall = 0;
    const Clock::time_point start = Clock::now();
    gFrame->GetSearchCtrl()->SetValue(wxString(texts[i++ % texts.size()]));
    if (!RunUntil([shown] { return gFrame->GetSearchesShown() > shown; }, &stall)) {
      state.SkipWithError("no result list");
      return;
    }
    toList.push_back(Since(start));
    stalls.push_back(stall);
    RunUntil([] { return true; });
  }
  Record(state, fuzzy ? "keystroke to list, fuzzy" : "keystroke to list", toList);
  if (!fuzzy) gResults["UI stall while searching"] = (std::sort(stalls.begin(), stalls.end()), stalls);
}

void BM_StoredPage(benchmark::State& state, bool loaded) {
  std::mt19937 random(5);
  std::vector<wxString> words;
  for (int i = 0; i < 40; ++i) words.emplace_back(gWords[random() % gWords.size()]);
  // Each page made and stored once.
  for (const wxString& word : words) {
    const int shown = gFrame->GetShownCount(0);
    gFrame->ShowSearchResults(word, "");
    RunUntil([shown] { return gFrame->GetShownCount(0) > shown; });
  }
  std::vector<double> ms;
  size_t i = 0;
  wxWebView* view = gFrame->GetResultView(0);
  for (auto _ : state) {
    const int shown = gFrame->GetShownCount(0);
    const Clock::time_point start = Clock::now();
    gFrame->ShowSearchResults(words[i++ % words.size()], "");
    RunUntil([&] {
      if (gFrame->GetShownCount(0) <= shown) return false;
      return !loaded || (!view->IsBusy() && view->GetPageSource() == wxString(gFrame->GetShownHtml(0)));
    });
    ms.push_back(Since(start));
  }
  Record(state, loaded ? "stored page loaded" : "stored page shown", ms);
}

void PrintSummary() {
  struct Target {
    const char* name;
    double limitMs;
    bool p95;
  } targets[] = {{"program start", 1000, true},    {"window in a running process", 0, true},
                 {"keystroke to list", 400, true}, {"UI stall while searching", 50, true},
                 {"stored page shown", 30, true},  {"keystroke to list, fuzzy", 0, true},
                 {"stored page loaded", 0, true}};
  std::printf("\nDictionary window, %d entries, encrypted with the built-in key (milliseconds):\n", kEntries);
  std::printf("%-28s %10s %10s %10s %14s %8s\n", "measure", "mean", "p95", "max", "target", "");
  for (const Target& t : targets) {
    const auto found = gResults.find(t.name);
    if (found == gResults.end() || found->second.empty()) continue;
    const std::vector<double>& ms = found->second;
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    const double measured = t.p95 ? P95(ms) : ms.back();
    const std::string target =
        t.limitMs > 0 ? std::string(t.p95 ? "p95 <= " : "max <= ") + std::to_string(static_cast<int>(t.limitMs)) : "-";
    std::printf("%-28s %10.1f %10.1f %10.1f %14s %8s\n", t.name, mean, P95(ms), ms.back(), target.c_str(),
                t.limitMs > 0 ? (measured <= t.limitMs ? "met" : "NOT met") : "");
  }

  // Against GoldenDict in the same run, as summary lines of the suite's
  // report (bench/report/BenchReport.h).
  std::printf("\n");
  auto line = [](const std::string& figure, double value, const std::string& unit, double bound,
                 const std::string& note, const std::vector<double>* peer, double peerValue) {
    velmor::bench::SummaryFigure summary{
        .figure = figure, .value = value, .unit = unit, .target = bound, .targetNote = note};
    if (peer) summary.baseline = velmor::bench::Baseline{"GoldenDict", peerValue};
    velmor::bench::PrintSummary(summary);
  };
  auto median = [](const std::vector<double>& sorted) { return sorted[sorted.size() / 2]; };
  auto found = [](const std::string& name) -> const std::vector<double>* {
    const auto at = gResults.find(name);
    return at == gResults.end() || at->second.empty() ? nullptr : &at->second;
  };
  if (const auto* start = found("program start")) {
    const auto* peer = found("GoldenDict start");
    const double bound = peer ? std::min(1000.0, P95(*peer)) : 1000.0;
    line("dictionary start to a usable window (list filled), 200k entries, p95", P95(*start), "ms", bound,
         peer ? "1000 ms and GoldenDict's p95 in this run" : "1000 ms", peer, peer ? P95(*peer) : 0);
  }
  for (const std::string suffix : {"", ", word shown"}) {
    const auto* memory = found("program memory" + suffix);
    if (!memory) continue;
    const auto* peer = found("GoldenDict memory" + suffix);
    line("dictionary memory" + std::string(suffix.empty() ? " once started" : " with a word's page shown") +
             ", 200k entries, PSS of all its processes, median",
         median(*memory), "MB", peer ? median(*peer) : 0, "GoldenDict's in this run", peer, peer ? median(*peer) : 0);
  }
  if (!gProcessMemory.empty()) {
    std::printf("dictionary memory with a word's page shown, by process (PSS, median):");
    for (auto& [name, mb] : gProcessMemory) {
      std::sort(mb.begin(), mb.end());
      std::printf(" %s %.1f MB;", name.c_str(), median(mb));
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  velmor::testing::PrepareTestProcess();
  unsetenv("VELMOR_DICTIONARY_KEY");  // the product's key and its cost
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
  setenv("VELMOR_MODULES_DIR", VELMOR_DICTIONARY_MODULES_DIR, 1);  // the windows made in this process
  velmor::testing::StartPrivateDisplay();
  velmor::dictdata::testing::DictionaryServiceStandin service;
  setenv("VELMOR_DICTIONARY_SERVICE_URL", service.BaseUrl().c_str(), 1);

  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "Cannot start the toolkit\n");
    return 1;
  }
  // Warnings and errors on standard error; never a modal log box.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxLog::SetLogLevel(wxLOG_Warning);
  FillDictionary(velmor::text::GetDictionaryPath());
  if (!velmor::bench::GoldenDictProgram().empty()) {
    // GoldenDict builds its index of a new dictionary at its first start:
    // once here, before anything is measured.
    gGoldenDict = velmor::bench::PrepareGoldenDict(gEntries, velmor::testing::MakeTempDir("stardict"),
                                                   velmor::testing::MakeTempDir("goldendict-home"));
    velmor::testing::ChildProgram first(velmor::bench::GoldenDictProgram(), {}, gGoldenDict);
    velmor::testing::PollUntil([&] { return velmor::testing::x11::FindTopLevelWindowOf(first.Pid()).has_value(); },
                               60000);
    velmor::bench::WaitUntilIdle(first.Pid(), 2000, 120000);
    first.Signal(SIGTERM);
    first.WaitForExit();
  } else {
    std::fprintf(stderr, "GoldenDict is not installed: the program is measured without it\n");
  }

  // The p95 of n starts is the sorted list's element at n * 0.95: below 21
  // starts that is the slowest one, one start slowed by the machine (another
  // program's work, a virtual processor whose core is busy elsewhere) deciding
  // the figure. 21 rounds of both programs (about a minute) make it the
  // second slowest.
  benchmark::RegisterBenchmark("BM_ProgramStart", BM_ProgramStart, false)
      ->Iterations(21)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ProgramStart/word_shown", BM_ProgramStart, true)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_WindowInRunningProcess", BM_WindowInRunningProcess)
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  gFrame = new velmor::dictapp::MainFrame("Velmor Dictionary Manager");
  gFrame->Show();
  RunUntil([] { return gFrame->GetDataState() == velmor::dictapp::MainFrame::DataState::Ready; }, nullptr, 60000);
  benchmark::RegisterBenchmark("BM_KeystrokeToList", BM_KeystrokeToList, false)
      ->Iterations(60)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_KeystrokeToList/fuzzy", BM_KeystrokeToList, true)
      ->Iterations(15)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StoredPage/shown", BM_StoredPage, false)
      ->Iterations(80)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StoredPage/loaded", BM_StoredPage, true)
      ->Iterations(40)
      ->Unit(benchmark::kMillisecond);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  PrintSummary();

  gFrame->Destroy();
  RunUntil([] { return true; });
  wxEntryCleanup();
  velmor::testing::StopPrivateDisplay();
  velmor::testing::FinishTestProcess();
  return 0;
}
