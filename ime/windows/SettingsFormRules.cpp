#include "ime/windows/SettingsFormRules.h"

#include "ime/controller/PreferencesManager.h"
#include "ime/keymap/KivraKeyMap.h"

namespace velmor::ime {

bool DeletesInReverseTypingOrder(std::string_view layoutName) {
  // Only a name of the list is a typewriter layout; any other text reads as
  // the phonetic layout.
  for (const KeyboardLayoutName& layout : KeyboardLayoutNames())
    if (layout.name == layoutName) return keymap::IsWytiwygLayout(layout.id);
  return false;
}

SettingsFormEnabling FormEnabling(const PreferencesManager& p) {
  SettingsFormEnabling enabling;
  enabling.suggestionOptions = p.alwaysShowSuggestions();
  enabling.disableAutoPulli = p.keyboardLayout() == "Tamil99";
  enabling.deleteInReverseTypingOrder = DeletesInReverseTypingOrder(p.keyboardLayout());
  enabling.annotationType = p.showAnnotations();
  return enabling;
}

}  // namespace velmor::ime
