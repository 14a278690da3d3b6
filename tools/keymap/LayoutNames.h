// The layouts the typing tool offers, by the names the settings use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmor::tools {

struct LayoutName {
  const char* name;
  std::int32_t id;
};

// The nine named layouts in the settings' order, then the unnamed typewriter
// slot 3.
inline constexpr LayoutName kLayoutNames[] = {
    {"Kivra", 0},          {"Tamil99", 1},       {"Velmor-7", 2},      {"Velmor-6", 7},        {"Old Typewriter", 5},
    {"New Typewriter", 4}, {"Velmor Bamini", 8}, {"TN Typewriter", 9}, {"Inscript Tamil", 10}, {"Typewriter 3", 3},
};

// A layout by id ("4") or name; names match ignoring case, blanks, "-" and
// "_" ("new typewriter", "NewTypewriter", "velmor-6").
std::optional<std::int32_t> FindLayout(std::string_view text);

const char* LayoutNameOf(std::int32_t id);

}  // namespace velmor::tools
