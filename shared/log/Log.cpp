#include "shared/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace velmor::log {
namespace {

// Until a program installs its sink: standard error, one line each.
class StandardErrorSink final : public Sink {
 public:
  void write(const Category& category, Level, std::string_view message) override {
    const std::string_view name = category.name();
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
  }
};

// The setup is read under the mutex; the debug flag alone is also kept
// where a line's check reads it without the lock, so that a debug line costs
// one load while debugging is off.
std::mutex g_mutex;
Setup g_setup;
std::atomic<bool> g_debug{false};
std::atomic<bool> g_everyCategory{true};

Sink& CurrentSink() {
  static StandardErrorSink standardError;
  return g_setup.sink ? *g_setup.sink : standardError;
}

}  // namespace

Setup Install(Setup setup) {
  std::lock_guard lock(g_mutex);
  g_debug.store(setup.debug, std::memory_order_relaxed);
  g_everyCategory.store(setup.debugCategories.empty(), std::memory_order_relaxed);
  return std::exchange(g_setup, std::move(setup));
}

bool DebugOn(const Category& category) {
  if (!g_debug.load(std::memory_order_relaxed)) return false;
  if (g_everyCategory.load(std::memory_order_relaxed)) return true;
  std::lock_guard lock(g_mutex);
  const auto& chosen = g_setup.debugCategories;
  return std::find(chosen.begin(), chosen.end(), category.name()) != chosen.end();
}

bool Enabled(const Category& category, Level level) { return level != Level::Debug || DebugOn(category); }

namespace detail {

void Emit(const Category& category, Level level, std::string_view message) {
  std::lock_guard lock(g_mutex);
  CurrentSink().write(category, level, message);
}

}  // namespace detail

}  // namespace velmor::log
