// The input method as an application meets it through IBus, side by side
// with Debian's ibus-m17n engine and its Tamil99 map (the baseline), both
// measured in the same run in the same private D-Bus session, ibus-daemon and
// X server:
//   IbusStart: from selecting the engine (the daemon starts its process) to
//     the first key's candidates, for Velmor Kivra (they arrive in IBus's
//     lookup table), and to the first key's text for ibus-m17n, which has
//     no candidates (target: at most 500 ms). Each sample is a new session;
//     the two engines take turns.
//   IbusRoundTrip: a libibus input context sends each key's press and its
//     release, each timed alone until its answer and what the key caused
//     have arrived (target: not slower than ibus-m17n at p50, p95 and p99,
//     press and release both). Each engine serves its own application, a
//     process of this program with a private IBus session of its own, and
//     the two take turns key by key: a moment when the machine is slow falls
//     on both alike.
//   The engines' memory (resident set) once the words are typed (target:
//     at most 60 MB).
// Velmor Kivra runs with predictions on, the build's default model and a
// user dictionary of 150,000 words, pairs and triples. Everything lives in a
// private folder (HOME and the XDG folders) removed at the end.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ibus.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/predictor/user_dictionary_fill.h"
#include "bench/report/BenchReport.h"
#include "ime/controller/PredictionEngine.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "ime/ibus/tests/ibus_session.h"
#include "testing/private_display.h"

namespace {

namespace fs = std::filesystem;
using velmor::bench::Baseline;
using velmor::bench::PrintSummary;
using velmor::ime::ibus::testing::IbusTestClient;
using velmor::ime::ibus::testing::PrivateIbusSession;
using Clock = std::chrono::steady_clock;

constexpr int kKeyIntervalMs = 30;
constexpr std::size_t kUserWords = 150000;
// 1,860 keys, the list ten times: the p99 is then the 19th slowest key of
// each engine, not decided by a few moments when the machine was slow.
constexpr int kWordsTyped = 300;
constexpr int kStarts = 5;
constexpr double kStartTargetMs = 500;
constexpr double kMemoryTargetMb = 60;
const char* const kKivra = "velmorkivra";
const char* const kBaseline = "m17n:ta:tamil99";
const char* const kBaselineName = "ibus-m17n";
// The argument that makes this program the application of one engine's round
// trips (see ServeRoundTrips).
const char* const kServeArgument = "--serve-round-trips=";

// Words as typed on the phonetic layout; each is followed by a space.
const char* const kWords[] = {"vaNakkam", "nandri", "tamiz",  "ammA",     "kAlai",    "pAl",   "kalam", "tampi",
                              "padi",     "vIdu",   "taNNIr", "puttakam", "naNpan",   "kadal", "mazai", "vAnam",
                              "pU",       "kaN",    "ulakam", "nAL",      "makizcci", "arivu", "ceyti", "kavitai",
                              "paLLi",    "mUndru", "veLi",   "ezuttu",   "kuzantai", "appA"};

struct Run {
  std::vector<double> press, release;
};

struct Bench {
  fs::path folder;
  // A connection of this process's own to the private X server, which ends
  // when its last client goes: the engine processes of the start samples
  // come and go.
  Display* display = nullptr;
  std::map<std::string, Run> runs;
  std::map<std::string, std::vector<double>> starts;
  std::map<std::string, double> memoryMb;
} bench;

double Percentile(std::vector<double> ms, double q) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void SetFolder(const char* variable, const fs::path& path) {
  fs::create_directories(path);
  setenv(variable, path.c_str(), 1);
}

// The private folder and X server, and the user dictionary where the engine
// looks for it (opened once, as on every day but the first).
void Prepare() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-bench-ibus-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) std::exit(1);
  bench.folder = folder;
  SetFolder("HOME", bench.folder / "home");
  SetFolder("XDG_CONFIG_HOME", bench.folder / "home" / ".config");
  SetFolder("XDG_DATA_HOME", bench.folder / "home" / ".local" / "share");
  SetFolder("XDG_CACHE_HOME", bench.folder / "home" / ".cache");
  SetFolder("TMPDIR", bench.folder / "tmp");
  unsetenv("VELMOR_DEBUG");
  setenv("VELMOR_ACTIVITY_SERVICE_URL", "http://127.0.0.1:1", 1);  // the usage report goes nowhere
  velmor::testing::StartPrivateDisplay();
  bench.display = XOpenDisplay(nullptr);

  velmor::engine::VectorBasedPredictor model(false);
  if (!model.initialize(VELMOR_DEFAULT_MODEL)) {
    std::fprintf(stderr, "the model %s did not load\n", VELMOR_DEFAULT_MODEL);
    std::exit(1);
  }
  std::vector<std::u16string> modelWords;
  for (const auto& [id, node] : model.getWordIdIndex()) modelWords.push_back(model.getCompleteNodeString(node));
  std::sort(modelWords.begin(), modelWords.end());
  const fs::path support =
      bench.folder / "home" / ".local" / "share" / "group.com.velmor.kivra" / "Library" / "Application Support";
  fs::create_directories(support);
  const std::string database = (support / "kivrauser.data").string();
  velmor::bench::FillUserDictionary(database, modelWords, kUserWords, kUserWords, kUserWords);
  velmor::ime::PredictionEngine::Create(false)->setUserDictionary(database);
}

std::unique_ptr<PrivateIbusSession> StartSession(const PrivateIbusSession::Environment& environment) {
  auto session = std::make_unique<PrivateIbusSession>(
      std::vector<fs::path>{KIVRA_COMPONENT_DIR, "/usr/share/ibus/component"}, environment);
  if (!session->started()) {
    std::fprintf(stderr, "the private IBus session did not start:\n%s\n", session->log().c_str());
    std::exit(1);
  }
  return session;
}

unsigned StateOf(char key) { return key >= 'A' && key <= 'Z' ? IBUS_SHIFT_MASK : 0; }

// From selecting the engine in a new session to the first key's candidates
// (Velmor Kivra) or text (the baseline).
void IbusStart(benchmark::State& state, const std::string& engine) {
  for (auto _ : state) {
    // The candidates come to the client through the lookup table.
    auto session = StartSession({{"VELMOR_IBUS_LOOKUP_TABLE", "on"}});
    IbusTestClient client;
    const auto start = Clock::now();
    bool done = client.selectEngine(engine);
    client.press(IBUS_KEY_k);
    client.press(IBUS_KEY_a);
    done = done && client.waitFor(
                       [&] {
                         if (engine == kKivra) return client.lookupTableVisible && !client.lookupTable.empty();
                         return client.textSignals > 0;
                       },
                       30000);
    const double ms = Ms(Clock::now() - start);
    state.SetIterationTime(ms / 1000);
    if (!done) {
      state.SkipWithError(("no answer from " + engine + ":\n" + session->log()).c_str());
      break;
    }
    bench.starts[engine].push_back(ms);
  }
  unsetenv("VELMOR_IBUS_LOOKUP_TABLE");
  state.counters["p50_ms"] = Percentile(bench.starts[engine], .5);
}

// One key: the press and what it caused, timed; then the release, timed.
std::pair<double, double> TimedKey(IbusTestClient& client, unsigned keyval, unsigned state) {
  auto start = Clock::now();
  client.pressOnly(keyval, state);
  const double press = Ms(Clock::now() - start);
  start = Clock::now();
  client.release(keyval, state);
  return {press, Ms(Clock::now() - start)};
}

const char* ProgramOf(const std::string& engine) { return engine == kKivra ? "VelmorKivra" : "ibus-engine-m17n"; }

// The engine's resident set, in MB (0: not found).
double EngineMemoryMb(const PrivateIbusSession& session, const std::string& engine) {
  const std::optional<pid_t> process = session.engineProcess(ProgramOf(engine));
  if (!process) return 0;
  std::ifstream status("/proc/" + std::to_string(*process) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

bool InputWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0;
}

// The application of one engine's round trips, in a process of its own (a
// libibus application has one connection to one IBus): its own private
// session, one input context with the engine selected. It reads commands
// from standard input and answers each with a line:
//   "key KEYVAL STATE": the key pressed and released, each timed: "PRESS_MS
//     RELEASE_MS";
//   "memory": the engine's resident set in MB;
//   "end": ends the session.
// Between commands it runs its main loop, so that what the engine sends
// after a key is taken in outside the next key's time.
int ServeRoundTrips(const std::string& engine) {
  const std::unique_ptr<PrivateIbusSession> session = StartSession({});
  IbusTestClient client;
  if (!client.selectEngine(engine)) {
    std::printf("error: the engine %s could not be selected\n", engine.c_str());
    return 1;
  }
  // The engine's first keys load what it needs; they are not timed.
  client.type("nandri vaNakkam ");
  client.waitFor([] { return false; }, 200);
  std::printf("ready\n");
  std::fflush(stdout);
  char line[128];
  for (;;) {
    client.waitFor(InputWaiting, 24 * 3600 * 1000);
    if (!std::fgets(line, sizeof line, stdin) || std::strncmp(line, "end", 3) == 0) break;
    unsigned keyval = 0, state = 0;
    if (std::sscanf(line, "key %u %u", &keyval, &state) == 2) {
      const auto [press, release] = TimedKey(client, keyval, state);
      std::printf("%.4f %.4f\n", press, release);
    } else {
      std::printf("%.2f\n", EngineMemoryMb(*session, engine));
    }
    std::fflush(stdout);
  }
  return 0;
}

// One engine's application (ServeRoundTrips), and the pipes to it.
class RoundTripServer {
 public:
  explicit RoundTripServer(const std::string& engine) : m_engine(engine) {
    int in[2], out[2];
    // Neither pipe is left open in the other application.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const std::string argument = kServeArgument + engine;
    char* argv[] = {const_cast<char*>("bench_ibus"), const_cast<char*>(argument.c_str()), nullptr};
    if (posix_spawn(&m_pid, "/proc/self/exe", &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_to = fdopen(in[1], "w");
    m_from = fdopen(out[0], "r");
  }
  ~RoundTripServer() {
    if (m_to) {
      std::fputs("end\n", m_to);
      std::fclose(m_to);
    }
    if (m_from) std::fclose(m_from);
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }
  RoundTripServer(const RoundTripServer&) = delete;
  RoundTripServer& operator=(const RoundTripServer&) = delete;

  const std::string& engine() const { return m_engine; }
  // The next line the application answers ("" when it has ended).
  std::string ask(const std::string& command) {
    if (!m_to || !m_from) return "";
    if (!command.empty()) {
      std::fputs((command + "\n").c_str(), m_to);
      std::fflush(m_to);
    }
    char line[256];
    return std::fgets(line, sizeof line, m_from) ? line : "";
  }

 private:
  std::string m_engine;
  pid_t m_pid = -1;
  FILE* m_to = nullptr;
  FILE* m_from = nullptr;
};

// The words typed by both engines' applications, key by key in turns (who
// goes first alternates): each key is timed while the other application
// waits, and each engine has its next key about 30 ms after its last.
void RoundTrips(benchmark::State& state) {
  for (auto _ : state) {
    RoundTripServer servers[] = {RoundTripServer(kKivra), RoundTripServer(kBaseline)};
    for (RoundTripServer& server : servers) {
      const std::string ready = server.ask("");
      if (ready != "ready\n") {
        state.SkipWithError(("no round trips with " + server.engine() + ": " + ready).c_str());
        return;
      }
    }
    std::size_t turn = 0;
    for (int word = 0; word < kWordsTyped; ++word) {
      const std::string text = std::string(kWords[word % std::size(kWords)]) + " ";
      for (const char c : text) {
        const unsigned keyval = c == ' ' ? IBUS_KEY_space : static_cast<unsigned char>(c);
        for (std::size_t i = 0; i < std::size(servers); ++i) {
          RoundTripServer& server = servers[(turn + i) % std::size(servers)];
          const std::string answer = server.ask("key " + std::to_string(keyval) + " " + std::to_string(StateOf(c)));
          double press = 0, release = 0;
          if (std::sscanf(answer.c_str(), "%lf %lf", &press, &release) != 2) {
            state.SkipWithError(("no answer from " + server.engine() + "'s application").c_str());
            return;
          }
          Run& run = bench.runs[server.engine()];
          run.press.push_back(press);
          run.release.push_back(release);
          // A very fast typist's pace (about 200 words a minute) for each.
          std::this_thread::sleep_for(std::chrono::milliseconds(kKeyIntervalMs / 2));
        }
        ++turn;
      }
    }
    for (RoundTripServer& server : servers) bench.memoryMb[server.engine()] = std::atof(server.ask("memory").c_str());
  }
  for (const auto& [engine, run] : bench.runs) {
    state.counters[engine + "_press_p95_ms"] = Percentile(run.press, .95);
    state.counters[engine + "_release_p95_ms"] = Percentile(run.release, .95);
  }
}

void PrintResults() {
  std::printf("\nKey round trip through a private ibus-daemon (milliseconds, %d words, key by key in turns):\n",
              kWordsTyped);
  std::printf("%-20s %-8s %6s %8s %8s %8s\n", "engine", "", "keys", "p50", "p95", "p99");
  for (const auto& [engine, run] : bench.runs) {
    for (const auto& [what, ms] : {std::pair{"press", &run.press}, std::pair{"release", &run.release}})
      std::printf("%-20s %-8s %6zu %8.3f %8.3f %8.3f\n", engine.c_str(), what, ms->size(), Percentile(*ms, .5),
                  Percentile(*ms, .95), Percentile(*ms, .99));
  }
  const Run& ours = bench.runs[kKivra];
  const Run& peer = bench.runs[kBaseline];
  for (const auto& [what, mine, theirs] :
       {std::tuple{"press", &ours.press, &peer.press}, std::tuple{"release", &ours.release, &peer.release}}) {
    if (mine->empty() || theirs->empty()) continue;  // not run (a filter)
    for (const auto& [name, q] : {std::pair{"p50", .5}, std::pair{"p95", .95}, std::pair{"p99", .99}}) {
      const double baseline = Percentile(*theirs, q);
      PrintSummary({.figure = std::string("IBus key ") + what + " round trip " + name,
                    .value = Percentile(*mine, q),
                    .unit = "ms",
                    .target = baseline,
                    .targetNote = std::string("not slower than ") + kBaselineName,
                    .baseline = Baseline{kBaselineName, baseline}});
    }
  }
  if (!bench.starts[kKivra].empty() && !bench.starts[kBaseline].empty())
    PrintSummary({.figure = "engine start to first candidates p50",
                  .value = Percentile(bench.starts[kKivra], .5),
                  .unit = "ms",
                  .target = kStartTargetMs,
                  .baseline = Baseline{std::string(kBaselineName) + " start to first text",
                                       Percentile(bench.starts[kBaseline], .5)}});
  if (bench.memoryMb.count(kKivra))
    PrintSummary({.figure = "engine memory (resident set) after typing",
                  .value = bench.memoryMb[kKivra],
                  .unit = "MB",
                  .target = kMemoryTargetMb,
                  .baseline = bench.memoryMb.count(kBaseline)
                                  ? std::optional(Baseline{kBaselineName, bench.memoryMb[kBaseline]})
                                  : std::nullopt});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], kServeArgument, std::strlen(kServeArgument)) == 0)
    return ServeRoundTrips(argv[1] + std::strlen(kServeArgument));
  benchmark::Initialize(&argc, argv);
  // An application that ended early is told so by its pipe's error, not
  // by a signal that would end this program.
  std::signal(SIGPIPE, SIG_IGN);
  Prepare();
  // The engines start in turns, one start each, so that both meet the
  // machine in the same moods.
  for (int round = 1; round <= kStarts; ++round)
    for (const char* engine : {kKivra, kBaseline})
      benchmark::RegisterBenchmark(("IbusStart/" + std::string(engine) + "/round" + std::to_string(round)).c_str(),
                                   [engine](benchmark::State& state) { IbusStart(state, engine); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IbusRoundTrip", RoundTrips)->Iterations(1)->Unit(benchmark::kSecond);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  if (bench.display) XCloseDisplay(bench.display);
  velmor::testing::StopPrivateDisplay();
  PrintResults();
  std::error_code ignored;
  if (!std::getenv("VELMOR_KEEP_TEST_DIR")) fs::remove_all(bench.folder, ignored);
  return 0;
}
