// Speed of the candidate window under Xvfb: one update showing a new page of
// five candidates with annotations, as each keystroke does. An update
// measures the page's texts and lays it out for the fitting size, lays it
// out in the window and resizes it, and draws it. Target: 3 ms at the 95th
// percentile. Each update shows words not measured before (the texts of
// a keystroke are new), in each size and direction.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>

#include "bench/report/BenchReport.h"
#include "bench/words/tamil_words.h"
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/windows/AppShell.h"
#include "ime/windows/CandidateListView.h"
#include "ime/windows/WxCandidateSurface.h"
#include "ime/windows/WxScreens.h"
#include "testing/private_display.h"

namespace {

using namespace velmor::ime;

struct Timings {
  double meanMs = 0, p95Ms = 0;
  double cpuP95Ms = 0;  // the processor time this thread spent, apart from waiting
};
std::map<std::string, Timings> g_results;

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double P95(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<std::size_t>(static_cast<double>(ms.size()) * 0.95))];
}

// Seven predictions of new words with annotations, as the engine gives them.
std::vector<Prediction> Predictions(std::mt19937& random) {
  static const char16_t* const kMeanings[] = {u"hello",       u"thanks", u"school",  u"mother",
                                              u"temple town", u"river",  u"language"};
  std::vector<Prediction> predictions;
  for (int i = 0; i < 7; ++i) {
    Prediction p;
    p.word = velmor::bench::RandomTamilWord(random);
    p.annotation = kMeanings[i];
    p.userWord = i == 1;
    p.finalScore = 1;
    predictions.push_back(std::move(p));
  }
  return predictions;
}

void BM_ShowPage(benchmark::State& state, CandidateWindowSize size, bool vertical) {
  MemorySettingsStorage settings;
  settings.set(kShowAnnotationsKey, true);
  settings.set(kShowSuggestionsVerticallyKey, vertical);
  settings.set(kCandidateWindowSizeKey, std::string(RawText(size)));
  PreferenceChanges changes;
  PreferencesManager preferences(settings, changes);
  WxScreens screens;
  AppShell shell;
  WxCandidateSurface surface;
  CandidateWindow window(surface, screens, shell, preferences);
  surface.attach(window, preferences);
  shell.attach(preferences);
  std::mt19937 random(17);
  // What a paint draws into: a buffer as large as any page.
  wxBitmap buffer(1600, 800, 24);
  wxMemoryDC dc(buffer);
  std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));

  std::vector<double> ms, cpu;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<Prediction> predictions = Predictions(random);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    window.setCandidates(predictions, {200, 700}, 20);
    surface.listView()->render(*context);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    cpu.push_back(ThreadCpuMs() - cpuStart);
    state.PauseTiming();
    wxTheApp->ProcessPendingEvents();  // the corrections the window queued
    state.ResumeTiming();
  }
  Timings t;
  for (double v : ms) t.meanMs += v;
  t.meanMs /= static_cast<double>(ms.size());
  t.p95Ms = P95(ms);
  t.cpuP95Ms = P95(cpu);
  g_results[std::string(RawText(size)) + (vertical ? " vertical" : " horizontal")] = t;
  state.counters["mean_ms"] = t.meanMs;
  state.counters["p95_ms"] = t.p95Ms;
  state.counters["cpu_p95_ms"] = t.cpuP95Ms;
  window.hideCandidates();
}

void Register() {
  for (const CandidateWindowSize size :
       {CandidateWindowSize::Regular, CandidateWindowSize::Medium, CandidateWindowSize::Large})
    for (const bool vertical : {false, true})
      benchmark::RegisterBenchmark(
          (std::string("BM_ShowPage/") + std::string(RawText(size)) + (vertical ? "/vertical" : "/horizontal")).c_str(),
          [size, vertical](benchmark::State& state) { BM_ShowPage(state, size, vertical); })
          ->Iterations(1000)
          ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  velmor::testing::StartPrivateDisplay();
  // The fonts the suite's tests use: the system's and the suite's aliases.
  setenv("FONTCONFIG_FILE", VELMOR_TEST_FONTCONFIG_FILE, 1);
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "Cannot start the toolkit\n");
    return 1;
  }
  wxLog::SetLogLevel(wxLOG_Info);
  Register();
  velmor::bench::RunBenchmarks();
  double slowest = 0;
  std::printf("\nOne update of a page of five with annotations (milliseconds):\n");
  for (const auto& [name, t] : g_results) {
    std::printf("%20s  mean %6.3f  p95 %6.3f  (processor time p95 %6.3f)\n", name.c_str(), t.meanMs, t.p95Ms,
                t.cpuP95Ms);
    slowest = std::max(slowest, t.p95Ms);
  }
  if (!g_results.empty())
    velmor::bench::PrintSummary({.figure = "candidate window page update p95, slowest size and direction",
                                 .value = slowest,
                                 .unit = "ms",
                                 .target = 3.0});
  wxEntryCleanup();
  velmor::testing::StopPrivateDisplay();
  return 0;
}
