// The input menu as IBus properties: what the desktop's input-source menu
// (the IBus panel, GNOME's input-source menu) shows while the engine is the
// current one, and the menu action behind a property's name.
#pragma once

#include <optional>
#include <string_view>

#include "ime/controller/InputMenu.h"

typedef struct _IBusPropList IBusPropList;
typedef struct _IBusProperty IBusProperty;

namespace velmor::ime::ibus {

// The name of the property of an action ("toggleTranslateKeys", ...).
const char* PropertyName(MenuAction action);
// The action of a property's name; none for a name of no item.
std::optional<MenuAction> ActionOfProperty(std::string_view name);

// The menu's items in order: the typing mode as a toggle (checked while
// Tamil input is on), a separator, then one plain item per command.
// Floating references, as IBus's own constructors return them.
IBusPropList* MenuProperties(const InputMenu& menu);
// The typing-mode item alone, to update it.
IBusProperty* ModeProperty(const InputMenu& menu);

}  // namespace velmor::ime::ibus
