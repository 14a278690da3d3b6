// Memory and time of dictionary-data imports, each run in a child process
// whose peak resident size is reported: crafted scrambled files that pack
// 120 MB and 256 MB of JSON (empty arrays) into a few hundred kilobytes, and
// the scrambled export of a store at its limits (150,000 words, pairs and
// triples) replacing a fresh store. Target: every import, or its refusal,
// within 1 GiB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/report/BenchReport.h"
#include "platform/private_dir.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/data_file_documents.h"

namespace {

// A fixed raw key: stores open without key derivation.
const char kRawKey[] = "x'5a1c0e4f9a21d87e5c4b3a29180f6e5d4c3b2a1908f7e6d5c4b3a29181706f5e'";

std::filesystem::path folder;

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// Imports in a child process into a new store; sets the peak resident size
// (MiB) and whether the import succeeded.
void ImportInChild(benchmark::State& state, const std::string& file, bool merge) {
  static int serial = 0;
  const std::string store = (folder / ("store" + std::to_string(++serial))).string();
  double peakMiB = 0;
  bool imported = false;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      velmor::userdict::QuorinUserDictionary dictionary;
      if (!dictionary.initialize(store)) _exit(3);
      _exit(dictionary.importDatabaseFromJson(file, merge, true) ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      state.SkipWithError("the importer failed");
      return;
    }
    peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    imported = WEXITSTATUS(status) == 0;
    std::filesystem::remove(store);
  }
  state.counters["peak_MiB"] = peakMiB;
  state.counters["imported"] = imported;
  state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(file)) / 1000;
}

void BM_ImportCraftedFile(benchmark::State& state) {
  using namespace velmor::userdict::testing;
  const std::size_t mib = static_cast<std::size_t>(state.range(0));
  const std::string file = WriteFile("crafted.data", Scrambled(EmptyArraysDocument(mib << 20)));
  ImportInChild(state, file, true);
}
BENCHMARK(BM_ImportCraftedFile)->Arg(120)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportFullStore(benchmark::State& state) {
  const std::string file =
      WriteFile("full.data", velmor::userdict::testing::Scrambled(velmor::userdict::testing::FullStoreDocument()));
  ImportInChild(state, file, false);
}
BENCHMARK(BM_ImportFullStore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("VELMOR_USERDICT_KEY", kRawKey, 0);
  folder = velmor::platform::MakePrivateTempDir("bench-import");
  benchmark::Initialize(&argc, argv);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}
