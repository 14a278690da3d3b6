// The input menu the controller offers while it is the current input source.
#pragma once

#include <string>
#include <vector>

namespace velmor::ime {

enum class MenuAction {
  toggleTranslateKeys,
  editImeSettings,
  editHistoryDictionary,
  launchCharacterPalette,
  launchDictionaryManager,
  launchTarnelReader,
  launchKivraConsole,
  showAboutPanel,
};

struct MenuItem {
  bool separator = false;
  std::string title;
  MenuAction action = MenuAction::toggleTranslateKeys;
  bool checked = false;
};

struct InputMenu {
  std::string title;
  std::vector<MenuItem> items;  // no key equivalents
};

// "Velmor Kivra": the typing mode (checked while Tamil input is on), a
// separator, "Input Settings", "Personal Wordlist", "Character Palette",
// "Dictionary Manager", "Tarnel Text Reader", "Velmor Kivra Manager", "About".
InputMenu BuildInputMenu(bool translateKeys);

}  // namespace velmor::ime
