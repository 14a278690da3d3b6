/*
 * Turns what a user types for a layout into its numeric id, and an id back into a name. Both
 * lookups walk the list that LayoutNames builds, so the extra typewriter entry is found like the
 * settings' own.
 */
#include "tools/keymap/LayoutNames.h"

#include <string>

namespace velmor::tools {
namespace {

std::string Folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace

std::vector<ime::KeyboardLayoutName> LayoutNames() {
  const auto named = ime::KeyboardLayoutNames();
  std::vector<ime::KeyboardLayoutName> layouts(named.begin(), named.end());
  layouts.push_back({"Typewriter 3", 3});
  return layouts;
}

std::optional<std::int32_t> FindLayout(std::string_view text) {
  // One or two digits are an id and are never tried as a name: "04" gives 4. The length limit also
  // keeps std::stoi within range.
  if (!text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string_view::npos) {
    const std::int32_t id = std::stoi(std::string(text));
    for (const ime::KeyboardLayoutName& l : LayoutNames())
      if (l.id == id) return id;
    return std::nullopt;
  }
  const std::string wanted = Folded(text);
  for (const ime::KeyboardLayoutName& l : LayoutNames())
    if (Folded(l.name) == wanted) return l.id;
  return std::nullopt;
}

std::string_view LayoutNameOf(std::int32_t id) {
  for (const ime::KeyboardLayoutName& l : LayoutNames())
    if (l.id == id) return l.name;
  return "?";
}

}  // namespace velmor::tools
