// The layouts the typing tool offers: the nine the settings name
// (ime::KeyboardLayoutNames), then the unnamed typewriter slot 3.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ime/controller/PreferenceKeys.h"

namespace velmor::tools {

// The settings' nine layouts in their order, then {"Typewriter 3", 3}.
std::vector<ime::KeyboardLayoutName> LayoutNames();

// A layout by id ("4") or name; names match ignoring case, blanks, "-" and
// "_" ("new typewriter", "NewTypewriter", "velmor-6").
std::optional<std::int32_t> FindLayout(std::string_view text);

// The layout's name, or "?" for an id no layout has.
std::string_view LayoutNameOf(std::int32_t id);

}  // namespace velmor::tools
