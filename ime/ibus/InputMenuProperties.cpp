/*
 * Turns the input menu into IBus properties and maps a property's name back to the menu action it
 * stands for. One table serves both directions, so the name a property is built with is the one
 * ActionOfProperty recognises. ModeProperty builds the toggle alone, under the same key as in the
 * full list.
 */
#include "ime/ibus/InputMenuProperties.h"

#include <ibus.h>

#include <string>

namespace velmor::ime::ibus {
namespace {

struct ActionName {
  MenuAction action;
  const char* name;
};

// An action needs its entry here, or its name cannot be mapped back to it.
constexpr ActionName kActionNames[] = {
    {MenuAction::toggleTranslateKeys, "toggleTranslateKeys"},
    {MenuAction::editImeSettings, "editImeSettings"},
    {MenuAction::editHistoryDictionary, "editHistoryDictionary"},
    {MenuAction::launchCharacterPalette, "launchCharacterPalette"},
    {MenuAction::launchDictionaryManager, "launchDictionaryManager"},
    {MenuAction::launchTarnelReader, "launchTarnelReader"},
    {MenuAction::launchKivraConsole, "launchKivraConsole"},
    {MenuAction::showAboutPanel, "showAboutPanel"},
};

IBusProperty* ItemProperty(const MenuItem& item, int index) {
  if (item.separator) {
    // The item's position keeps the keys of several separators apart: one in third place becomes
    // "separator2".
    const std::string key = "separator" + std::to_string(index);
    return ibus_property_new(key.c_str(), PROP_TYPE_SEPARATOR, nullptr, nullptr, nullptr, TRUE, TRUE,
                             PROP_STATE_UNCHECKED, nullptr);
  }
  IBusText* label = ibus_text_new_from_string(item.title.c_str());
  IBusText* tooltip = ibus_text_new_from_string(item.title.c_str());
  const bool toggle = item.action == MenuAction::toggleTranslateKeys;
  return ibus_property_new(PropertyName(item.action), toggle ? PROP_TYPE_TOGGLE : PROP_TYPE_NORMAL, label, nullptr,
                           tooltip, TRUE, TRUE, item.checked ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED, nullptr);
}

}  // namespace

const char* PropertyName(MenuAction action) {
  for (const ActionName& entry : kActionNames)
    if (entry.action == action) return entry.name;
  return "";
}

std::optional<MenuAction> ActionOfProperty(std::string_view name) {
  for (const ActionName& entry : kActionNames)
    if (name == entry.name) return entry.action;
  // Separator keys end here too, as they are not in the table.
  return std::nullopt;
}

IBusPropList* MenuProperties(const InputMenu& menu) {
  IBusPropList* list = ibus_prop_list_new();
  int index = 0;
  // The index counts every item, not just separators.
  for (const MenuItem& item : menu.items) ibus_prop_list_append(list, ItemProperty(item, index++));
  return list;
}

IBusProperty* ModeProperty(const InputMenu& menu) {
  // Separators are passed over before their action is looked at; a menu without the toggle gives
  // null.
  for (std::size_t i = 0; i < menu.items.size(); ++i)
    if (!menu.items[i].separator && menu.items[i].action == MenuAction::toggleTranslateKeys)
      return ItemProperty(menu.items[i], static_cast<int>(i));
  return nullptr;
}

}  // namespace velmor::ime::ibus
