// Which controls of the settings form are enabled, from the current values
// of the settings object. A disabled control still shows its setting, and
// the setting keeps its value.
#pragma once

#include <string_view>

namespace velmor::ime {

class PreferencesManager;

struct SettingsFormEnabling {
  // The five check boxes under "Always show suggestions" and the window size.
  bool suggestionOptions = true;
  // "Disable Tamil99 Auto-pulli": the Tamil99 layout only.
  bool disableAutoPulli = false;
  // "Delete in reverse typing order": the typewriter layouts.
  bool deleteInReverseTypingOrder = false;
  // "Annotation Type": while annotations are shown.
  bool annotationType = false;
};

SettingsFormEnabling FormEnabling(const PreferencesManager& preferences);

// Whether deleting in reverse typing order applies to the layout of that
// name: the layouts that type what is seen (the typewriter layouts).
bool DeletesInReverseTypingOrder(std::string_view layoutName);

}  // namespace velmor::ime
