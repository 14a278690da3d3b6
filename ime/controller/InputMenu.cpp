/*
 * Builds the input menu as a fresh value from the typing mode alone. The result does not follow
 * later changes, so it has to be built again once the mode is toggled.
 */
#include "ime/controller/InputMenu.h"

namespace velmor::ime {

InputMenu BuildInputMenu(bool translateKeys) {
  InputMenu menu;
  menu.title = "Velmor Kivra";
  // Keys as Linux names them: Super and Alt.
  const std::string mode = translateKeys ? "Tamil Mode (Super+Alt+" : "English Mode (Super+Alt+";
  menu.items.push_back({false, mode + "` to toggle)", MenuAction::toggleTranslateKeys, translateKeys});
  // The action here is only a filler that equals the toggle's, so code walking the items must test
  // `separator` before it acts on one.
  menu.items.push_back({true, "", MenuAction::toggleTranslateKeys, false});
  menu.items.push_back({false, "Input Settings", MenuAction::editImeSettings, false});
  menu.items.push_back({false, "Personal Wordlist", MenuAction::editHistoryDictionary, false});
  menu.items.push_back({false, "Character Palette", MenuAction::launchCharacterPalette, false});
  menu.items.push_back({false, "Dictionary Manager", MenuAction::launchDictionaryManager, false});
  menu.items.push_back({false, "Tarnel Text Reader", MenuAction::launchTarnelReader, false});
  menu.items.push_back({false, "Velmor Kivra Manager", MenuAction::launchKivraConsole, false});
  menu.items.push_back({false, "About", MenuAction::showAboutPanel, false});
  return menu;
}

}  // namespace velmor::ime
