// Speed of the font packs. Targets: reading and installing 50 MB of packs
// takes at most 2 s with peak memory at most the largest font plus 20 MB;
// the registration at most 1 s; an update check against a silent server
// ends within the configured time-out.
//
// Runs in a folder of its own: HOME, the XDG folders and a fontconfig
// configuration that knows only the benchmark's fonts, so that nothing of the
// user's set-up is touched. The packs are made from the system's Noto fonts
// (fonts-noto-core), repeated until they hold 50 MB.
#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "apps/manager/fonts/FontInstaller.h"
#include "bench/report/BenchReport.h"
#include "testing/http_standin.h"
#include "tools/fontpack/FontPackWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kTotalBytes = 50u << 20;
constexpr std::uintmax_t kPackBytes = 5u << 20;
constexpr int kCheckTimeoutMs = 1000;

struct Fixture {
  fs::path root;
  std::vector<std::string> packs;
  std::uintmax_t totalBytes = 0;
  std::uintmax_t largestFont = 0;
  std::size_t fonts = 0;
};
Fixture* fixture = nullptr;

void MakeHermetic(const fs::path& root) {
  const std::pair<const char*, const char*> folders[] = {
      {"HOME", "home"},
      {"XDG_CONFIG_HOME", "home/.config"},
      {"XDG_DATA_HOME", "home/.local/share"},
      {"XDG_CACHE_HOME", "home/.cache"},
      {"XDG_RUNTIME_DIR", "run"},
      {"TMPDIR", "tmp"},
  };
  for (const auto& [variable, sub] : folders) {
    fs::create_directories(root / sub);
    fs::permissions(root / sub, fs::perms::owner_all, fs::perm_options::replace);
    setenv(variable, (root / sub).c_str(), 1);
  }
  std::ofstream(root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                        "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
                                        "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n</fontconfig>\n";
  setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
}

// Packs of about 5 MB from the system's fonts, written one font at a time.
bool MakePacks(Fixture& f) {
  std::vector<fs::path> fonts;
  for (const auto& entry : fs::directory_iterator("/usr/share/fonts/truetype/noto"))
    if (entry.path().extension() == ".ttf") fonts.push_back(entry.path());
  if (fonts.empty()) return false;
  std::sort(fonts.begin(), fonts.end());
  std::vector<std::pair<std::string, std::string>> current;
  std::uintmax_t currentBytes = 0;
  const auto flush = [&] {
    const std::string path = (f.root / ("pack-" + std::to_string(f.packs.size()) + ".fpk2")).string();
    std::ofstream out(path, std::ios::binary);
    velmor::fonts::WritePack(out, {"bench", "Bench " + std::to_string(f.packs.size()), "12.1.10"}, current);
    f.packs.push_back(path);
    current.clear();
    currentBytes = 0;
  };
  for (std::size_t i = 0; f.totalBytes < kTotalBytes; ++i) {
    const fs::path& font = fonts[i % fonts.size()];
    const std::uintmax_t size = fs::file_size(font);
    current.emplace_back("f" + std::to_string(i) + ".ttf", font.string());
    currentBytes += size;
    f.totalBytes += size;
    f.largestFont = std::max(f.largestFont, size);
    ++f.fonts;
    if (currentBytes >= kPackBytes) flush();
  }
  if (!current.empty()) flush();
  return true;
}

// Reads and writes every pack, as a fonts refresh does.
void ReadPacks(velmor::fonts::FontInstaller& installer) {
  installer.IsPrivateFontDirectoryEmpty();
  for (const auto& pack : fixture->packs) installer.AddFontPack(pack, true, true);
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0)
      return std::strtol(line.c_str() + std::char_traits<char>::length(field), nullptr, 10);
  return -1;
}

void BM_ReadAndInstall50MB(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    velmor::fonts::FontInstaller().UninstallFonts();
    state.ResumeTiming();
    velmor::fonts::FontInstaller installer;
    ReadPacks(installer);
    benchmark::DoNotOptimize(installer.InstallFonts());
  }
  state.counters["packs_MB"] = static_cast<double>(fixture->totalBytes) / (1 << 20);
  state.counters["fonts"] = static_cast<double>(fixture->fonts);
}

void BM_Registration(benchmark::State& state) {
  std::int32_t registered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    velmor::fonts::FontInstaller().UninstallFonts();
    velmor::fonts::FontInstaller installer;
    ReadPacks(installer);
    state.ResumeTiming();
    registered = installer.InstallFonts();
  }
  state.counters["fonts_registered"] = registered;
}

// The high-water mark of the resident memory over one read and install,
// measured from the memory in use before it (the mark is reset first).
void BM_PeakMemoryOfReadAndInstall(benchmark::State& state) {
  double growthMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    velmor::fonts::FontInstaller().UninstallFonts();
    const long before = StatusKilobytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    state.ResumeTiming();
    velmor::fonts::FontInstaller installer;
    ReadPacks(installer);
    installer.InstallFonts();
    growthMb = static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024;
  }
  state.counters["peak_growth_MB"] = growthMb;
  state.counters["largest_font_MB"] = static_cast<double>(fixture->largestFont) / (1 << 20);
  state.counters["limit_MB"] = static_cast<double>(fixture->largestFont) / (1 << 20) + 20;
}

void BM_CheckAgainstSilentServer(benchmark::State& state) {
  velmor::testing::HttpStandin silent([](const velmor::testing::StandinRequest&) {
    velmor::testing::StandinResponse response;
    response.silent = true;
    return response;
  });
  setenv("VELMOR_FONT_SERVICE_TIMEOUT_MS", std::to_string(kCheckTimeoutMs).c_str(), 1);
  wxEvtHandler target;  // the answer is queued here and never handled
  for (auto _ : state) {
    velmor::fonts::AddOnFontPackManager manager("bench", wxString::FromUTF8(silent.BaseUrl()), "12.1.10", "Linux",
                                                &target);
    manager.CheckForUpdatesAsync();
  }
  state.counters["timeout_ms"] = kCheckTimeoutMs;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-bench-fonts-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return 1;
  Fixture f;
  f.root = folder;
  fixture = &f;
  MakeHermetic(f.root);
  if (!MakePacks(f)) {
    std::fprintf(stderr, "bench_fontpacks: no fonts in /usr/share/fonts/truetype/noto (run scripts/setup)\n");
    return 1;
  }
  wxInitializer wx;
  // The installer's progress lines ("Attempting to open file: ...") would
  // bury the figures.
  std::cerr.rdbuf(nullptr);

  benchmark::RegisterBenchmark("BM_PeakMemoryOfReadAndInstall", BM_PeakMemoryOfReadAndInstall)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ReadAndInstall50MB", BM_ReadAndInstall50MB)
      ->Iterations(5)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Registration", BM_Registration)
      ->Iterations(5)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CheckAgainstSilentServer", BM_CheckAgainstSilentServer)
      ->Iterations(2)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(f.root, ec);
  return 0;
}
