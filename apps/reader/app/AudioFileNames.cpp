/*
 * Makes names for audio files from the local time and a random number, and reserves one by
 * creating an empty file under it.
 */
#include "apps/reader/app/AudioFileNames.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

namespace velmor::reader {

namespace {

// The generator is shared by all callers and is not thread-safe itself, so each draw holds the
// lock.
int RandomUpTo9999() {
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  static std::uniform_int_distribution<int> distribution(0, 9999);
  std::lock_guard lock(mutex);
  return distribution(generator);
}

}  // namespace

std::string GenerateUniqueAudiofilename(const std::string& prefix, const std::string& extension) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  char tail[32];
  // Zero padding keeps the tail's width fixed: 42 milliseconds and a draw of 317 give "_042_0317".
  std::snprintf(tail, sizeof tail, "_%03d_%04d", static_cast<int>(millis), RandomUpTo9999());
  return prefix + "_" + stamp + tail + extension;
}

std::string CreateUniqueAudioFile(const std::filesystem::path& folder) {
  if (folder.empty()) return {};
  // Each attempt makes a fresh name. A folder that cannot be written to also uses up all 32 and
  // ends in an empty string.
  for (int attempt = 0; attempt < 32; ++attempt) {
    const std::filesystem::path path = folder / GenerateUniqueAudiofilename("Tarnel", ".wav");
    // "x": fails when the name exists (no existing file or link is opened).
    if (std::FILE* file = std::fopen(path.c_str(), "wbx")) {
      std::fclose(file);
      return path.string();
    }
  }
  return {};
}

}  // namespace velmor::reader
