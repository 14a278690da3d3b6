#include "platform/web_engine.h"

#include <dlfcn.h>

namespace velmor::platform {
namespace {

// WebKitGTK's own declarations (its headers are not needed to build the
// suite): the functions are looked up in the engine the process has loaded.
using GetDefaultContext = void* (*)();
using SetCacheModel = void (*)(void* context, int model);
using NewPressureSettings = void* (*)();
using SetPressureLimit = void (*)(void* settings, unsigned megabytes);
using ApplyPressureSettings = void (*)(void* settings);
using FreePressureSettings = void (*)(void* settings);

constexpr int kCacheModelDocumentViewer = 0;  // WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER
// The network process (one per context) frees its caches from this size
// on; a page of the program's own loads nothing over the network.
constexpr unsigned kNetworkProcessLimitMegabytes = 64;

template <typename Function>
Function Find(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

bool PrepareWebEngineForLocalPages() {
  static bool prepared = false;
  if (prepared) return true;
  const auto getDefault = Find<GetDefaultContext>("webkit_web_context_get_default");
  const auto setCacheModel = Find<SetCacheModel>("webkit_web_context_set_cache_model");
  if (getDefault == nullptr || setCacheModel == nullptr) return false;
  // Before the default context (and with it the network process) exists.
  const auto newSettings = Find<NewPressureSettings>("webkit_memory_pressure_settings_new");
  const auto setLimit = Find<SetPressureLimit>("webkit_memory_pressure_settings_set_memory_limit");
  const auto apply = Find<ApplyPressureSettings>("webkit_website_data_manager_set_memory_pressure_settings");
  const auto freeSettings = Find<FreePressureSettings>("webkit_memory_pressure_settings_free");
  if (newSettings && setLimit && apply && freeSettings) {
    void* settings = newSettings();
    setLimit(settings, kNetworkProcessLimitMegabytes);
    apply(settings);
    freeSettings(settings);
  }
  setCacheModel(getDefault(), kCacheModelDocumentViewer);
  prepared = true;
  return true;
}

}  // namespace velmor::platform
