// Speed of the word-list editor on a store of 50,000 words (Tamil-like
// random words, a tenth with a note, a twentieth with a shortcut), made in a
// fresh home and opened with the store's built-in key as the program opens
// it:
//  - StartToFirstPage: the main window built (the store opened and keyed),
//    shown, and its first page of 100 rows listed and painted. Target: at
//    most 1 s.
//  - LastPageRefresh: the refresh of the last page (100 rows, read at the
//    largest offset) until its rows are listed and painted. Target: at most
//    100 ms.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/WordbenchConfig.h"
#include "bench/report/BenchReport.h"
#include "bench/words/tamil_words.h"
#include "platform/app_group_container.h"
#include "shared/dialogs/AppGroupAccess.h"
#include "shared/text/StringConvert.h"
#include "testing/private_display.h"
#include "testing/test_support.h"
#include "userdict/DatabasePath.h"

namespace {

constexpr int kWords = 50000;
std::vector<double> gLastPageMs;  // each refresh of the last page
using Clock = std::chrono::steady_clock;

std::string StorePath() {
  return velmor::userdict::userDictionaryPathIn(
      velmor::dialogs::GetAppGroupApplicationSupportDirectory(velmor::platform::kAppGroupId).utf8_string());
}

void FillStore() {
  velmor::userdict::QuorinUserDictionary store;
  if (!store.initialize(StorePath())) std::exit(1);
  std::mt19937 random(50000);
  std::set<std::u16string> used;
  store.executeStatement(u"BEGIN IMMEDIATE;");
  int stored = 0;
  while (stored < kWords) {
    const std::u16string word = velmor::bench::RandomTamilWord(random);
    if (!used.insert(word).second) continue;
    const std::wstring wide = velmor::text::u16stringToWstring(word);
    std::optional<std::wstring> shortcut, note;
    if (stored % 20 == 0) shortcut = velmor::text::u16stringToWstring(velmor::bench::RandomTamilWord(random)) + L"க";
    if (stored % 10 == 0) note = L"meaning" + std::to_wstring(stored);
    if (store.addWord(wide, shortcut, velmor::userdict::kKeepUser, 0, note, 0) <= 0 &&
        store.addWord(wide, std::nullopt, velmor::userdict::kKeepUser, 0, note, 0) <= 0) {
      continue;
    }
    ++stored;
  }
  store.executeStatement(u"COMMIT;");
}

// Runs the event loop until the window's page is shown, then paints it.
void ShowPage(velmor::wordbench::KivraPDictFrame* frame) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (frame->RefreshPending()) {
    wxTheApp->ProcessPendingEvents();
    if (loop->Pending()) {
      loop->Dispatch();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  frame->Update();
}

void BM_StartToFirstPage(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    auto* frame = new velmor::wordbench::KivraPDictFrame(velmor::wordbench::kWordbenchName);
    frame->Show();
    ShowPage(frame);
    const auto end = Clock::now();
    if (frame->List()->GetItemCount() != 100) state.SkipWithError("the first page is not 100 rows");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    frame->Destroy();
    wxTheApp->ProcessIdle();
  }
}
BENCHMARK(BM_StartToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LastPageRefresh(benchmark::State& state) {
  auto* frame = new velmor::wordbench::KivraPDictFrame(velmor::wordbench::kWordbenchName);
  frame->Show();
  ShowPage(frame);
  // Next to the last page, as a user pages there.
  while (frame->HasMorePages()) {
    wxCommandEvent next(wxEVT_BUTTON, frame->NextButton()->GetId());
    frame->NextButton()->GetEventHandler()->ProcessEvent(next);
    ShowPage(frame);
  }
  for (auto _ : state) {
    const auto start = Clock::now();
    frame->RefreshListItems();
    ShowPage(frame);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    gLastPageMs.push_back(seconds * 1000);
  }
  state.counters["page"] = frame->CurrentPage();
  state.counters["rows"] = frame->List()->GetItemCount();
  frame->Destroy();
  wxTheApp->ProcessIdle();
}
BENCHMARK(BM_LastPageRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  velmor::testing::PrepareTestProcess();  // a fresh home: the user's own store is never touched
  velmor::testing::StartPrivateDisplay();
  benchmark::Initialize(&argc, argv);
  std::printf("Filling a store of %d words...\n", kWords);
  FillStore();
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) return 1;
  velmor::wordbench::WordbenchConfig().Write("/RowCount", "100");
  velmor::wordbench::WordbenchConfig().Flush();
  {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    velmor::bench::RunBenchmarks();
  }
  benchmark::Shutdown();
  if (!gLastPageMs.empty()) {
    // On a line of its own: the window writes its icon path without a line
    // end while it is made.
    std::sort(gLastPageMs.begin(), gLastPageMs.end());
    double mean = 0;
    for (double ms : gLastPageMs) mean += ms;
    mean /= static_cast<double>(gLastPageMs.size());
    const double p95 = gLastPageMs[std::min(gLastPageMs.size() - 1, gLastPageMs.size() * 95 / 100)];
    char figure[96];
    std::snprintf(figure, sizeof figure, "word-list editor last-page refresh, %d words, mean (p95 %.1f ms)", kWords,
                  p95);
    velmor::bench::PrintSummary({.figure = figure, .value = mean, .unit = "ms", .target = 100});
    std::fflush(stdout);
  }
  wxEntryCleanup();
  velmor::testing::StopPrivateDisplay();
  velmor::testing::FinishTestProcess();
  return 0;
}
