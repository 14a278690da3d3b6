/*
 * Wraps an opener so that each call tries the store again and, failing that, hands out one
 * in-memory store.
 */
#include "ime/ibus/AppGroupFallback.h"

#include <atomic>
#include <exception>
#include <string>

#include "ime/controller/ControllerLog.h"

namespace velmor::ime::ibus {
AppGroupOpener OpenAppGroupOrDefaults(AppGroupOpener open) {
  auto fallback = std::make_shared<support::MemoryAppGroup>();
  // std::function copies its callable and an atomic cannot be copied, so the flag sits behind a
  // pointer that copies of the opener share.
  auto reported = std::make_shared<std::atomic<bool>>(false);
  return [open = std::move(open), fallback, reported]() -> std::shared_ptr<support::AppGroupDefaults> {
    std::string reason = "the store could not be made";
    try {
      if (open)
        if (std::shared_ptr<support::AppGroupDefaults> store = open()) return store;
    } catch (const std::exception& error) {
      reason = error.what();
    }
    if (!reported->exchange(true))
      log::Error(kImeLog,
                 "Failed to create KivraUserDefaults object (" + reason + "); going on with default preferences");
    return fallback;
  };
}

}  // namespace velmor::ime::ibus
