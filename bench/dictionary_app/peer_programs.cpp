/*
 * Measures running programs through Linux's /proc and prepares a dictionary and home for
 * GoldenDict. The memory and processor-time readings both start from a process tree rebuilt out of
 * a fresh listing, so helpers started between two calls are included. Waiting for idle polls the
 * tree's total of ticks until it stops changing. No state is kept between calls.
 */
#include "bench/dictionary_app/peer_programs.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/processes.h"

namespace velmor::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every process whose parent chain leads to `pid`, with `pid` itself.
std::vector<pid_t> Tree(pid_t pid) {
  const std::vector<velmor::testing::ListedProcess> processes = velmor::testing::ListProcesses();
  std::vector<pid_t> tree = {pid};
  // The list grows while it is scanned, hence the index: push_back may invalidate iterators. With
  // 11 a child of 10 and 12 a child of 11, {10} becomes {10, 11} and then {10, 11, 12}.
  for (size_t i = 0; i < tree.size(); ++i) {
    for (const velmor::testing::ListedProcess& process : processes)
      if (process.parent == tree[i]) tree.push_back(process.pid);
  }
  return tree;
}

// Processor time (clock ticks) used so far by the tree.
std::uint64_t TreeTicks(pid_t pid) {
  std::uint64_t ticks = 0;
  for (pid_t process : Tree(pid)) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program name in parentheses may itself contain spaces or ')', so the last ')' marks its
    // end.
    const size_t close = line.rfind(')');
    // A process that ended after the listing leaves the line empty and adds nothing.
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // Fields 14 and 15 (utime, stime); the text after ')' starts at field 3.
    for (int index = 3; index <= 15 && (fields >> field); ++index) {
      if (index >= 14) ticks += std::stoull(field);
    }
  }
  return ticks;
}

// Changes only A to Z; the bytes of other UTF-8 letters stay as they are.
std::string AsciiFolded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Shifting makes the result independent of the host's byte order: 258 is written as 0, 0, 1, 2.
void PutBigEndian(std::ofstream& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                         static_cast<char>(value)};
  out.write(bytes, 4);
}

}  // namespace

// A process whose smaps_rollup cannot be read gets no row, so the result may be shorter than the
// tree, or empty.
std::vector<std::pair<std::string, long>> TreePssByProcessKb(pid_t pid) {
  std::vector<std::pair<std::string, long>> sizes;
  for (pid_t process : Tree(pid)) {
    const std::string folder = "/proc/" + std::to_string(process);
    std::ifstream rollup(folder + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
      if (line.rfind("Pss:", 0) == 0) {
        std::ifstream comm(folder + "/comm");
        std::string name;
        std::getline(comm, name);
        // std::stol skips the padding and stops at the unit: "Pss:   1234 kB" gives 1234.
        sizes.emplace_back(name, std::stol(line.substr(4)));
        break;
      }
    }
  }
  return sizes;
}

// Returns in the same way whether the tree settled or the time ran out. Readings are about 100 ms
// apart, so a quietMs of 250 is met at the third unchanged reading.
void WaitUntilIdle(pid_t pid, int quietMs, int timeoutMs) {
  const auto start = Clock::now();
  auto last = TreeTicks(pid);
  auto quietSince = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(timeoutMs)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto now = TreeTicks(pid);
    // Compared for inequality because the total can also fall: a process that exits takes its
    // ticks out of the sum, and that counts as activity.
    if (now != last) {
      last = now;
      quietSince = Clock::now();
    } else if (Clock::now() - quietSince >= std::chrono::milliseconds(quietMs)) {
      return;
    }
  }
}

fs::path GoldenDictProgram() {
  for (const char* candidate : {"/usr/bin/goldendict", "/usr/local/bin/goldendict"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

velmor::testing::ChildProgram::Environment PrepareGoldenDict(
    const std::vector<std::pair<std::string, std::string>>& entries, const fs::path& folder, const fs::path& home) {
  fs::create_directories(folder);
  // StarDict: the definitions one after another, an index of the words
  // (word, NUL, offset and size as big-endian 32-bit numbers) in the order
  // StarDict sorts them, and the description.
  std::vector<const std::pair<std::string, std::string>*> sorted;
  // Holds pointers into the caller's entries, which spares copying the texts while sorting.
  for (const auto& entry : entries) sorted.push_back(&entry);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    const std::string x = AsciiFolded(a->first), y = AsciiFolded(b->first);
    // Words equal after folding are ordered by their raw bytes, so "Apple" comes before "apple".
    return x != y ? x < y : a->first < b->first;
  });
  std::ofstream dict(folder / "bench.dict", std::ios::binary), idx(folder / "bench.idx", std::ios::binary);
  // Definitions of 5 and 7 bytes get offsets 0 and 5. The format's 32 bits require the definitions
  // together to stay below 4 GiB.
  std::uint32_t offset = 0;
  for (const auto* entry : sorted) {
    dict << entry->second;
    // One byte more than the word's size writes the NUL that c_str() ends with.
    idx.write(entry->first.c_str(), static_cast<std::streamsize>(entry->first.size() + 1));
    PutBigEndian(idx, offset);
    PutBigEndian(idx, static_cast<std::uint32_t>(entry->second.size()));
    offset += static_cast<std::uint32_t>(entry->second.size());
  }
  dict.close();
  // The index must be closed before its size is read below, or bytes still buffered would be
  // missing from idxfilesize.
  idx.close();
  std::ofstream(folder / "bench.ifo") << "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" << sorted.size()
                                      << "\nidxfilesize=" << fs::file_size(folder / "bench.idx")
                                      << "\nbookname=Bench\nsametypesequence=m\n";
  fs::create_directories(home / ".goldendict");
  std::ofstream(home / ".goldendict" / "config")
      << "<config>\n <paths>\n  <path recursive=\"1\">" << folder.string() << "</path>\n </paths>\n</config>\n";
  // The XDG variables take precedence over the defaults under HOME, so all four point into `home`.
  return {{"HOME", home.string()},
          {"XDG_CONFIG_HOME", (home / ".config").string()},
          {"XDG_DATA_HOME", (home / ".local/share").string()},
          {"XDG_CACHE_HOME", (home / ".cache").string()}};
}

}  // namespace velmor::bench
