// The app group for the engine's controllers. Should the suite's shared
// preferences store not open, the engine logs it and goes on with
// preferences held in memory (every key at its default), so that typing
// keeps working in every application instead of the process stopping.
#pragma once

#include <functional>
#include <memory>

#include "shared/support/AppGroupDefaults.h"

namespace velmor::ime::ibus {

using AppGroupOpener = std::function<std::shared_ptr<support::AppGroupDefaults>()>;

// An opener that never answers null: `open`'s store, or the in-memory one
// (logged as an error, once per process) when `open` gives none or throws.
AppGroupOpener OpenAppGroupOrDefaults(AppGroupOpener open);

}  // namespace velmor::ime::ibus
