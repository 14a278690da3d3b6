// The input menu's commands.
#include <iostream>

#include "ime/controller/CompanionUrls.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"

namespace velmor::ime {

InputMenu InputController::menu() const { return BuildInputMenu(translateKeys_); }

void InputController::setCurrentKeyboard() { LogDebug("Keyboard is already set, so nothing to do here!"); }

void InputController::launch(std::string_view scheme) {
  const std::string url = LaunchUrl(scheme);
  if (server_.frontEnd().shell.openUrl(url)) std::cout << "Successfully opened URL: " << url << std::endl;
}

void InputController::perform(MenuAction action) {
  Shell& shell = server_.frontEnd().shell;
  switch (action) {
    case MenuAction::toggleTranslateKeys:
      LogDebug("toggleTranslateKeys called from menu");
      commitAsTyped();
      translateKeys_ = !translateKeys_;
      showBriefToast(translateKeys_ ? "Tamil Input" : "English Mode");
      LogDebug(std::string("translateKeys toggled to ") + BoolText(translateKeys_));
      return;
    case MenuAction::editImeSettings:
      LogDebug("editImeSettings called");
      if (!windowController_) {
        LogDebug("windowController is nil. intializing ...");
        windowController_ = shell.createSettingsWindow();
      }
      LogDebug(std::string("Showing window ... is it still nil? ") + BoolText(windowController_ == nullptr));
      if (windowController_) windowController_->show();
      return;
    case MenuAction::editHistoryDictionary:
      launch(kWordbenchScheme);
      return;
    case MenuAction::launchCharacterPalette:
      launch(kCharacterPaletteScheme);
      return;
    case MenuAction::launchDictionaryManager:
      launch(kDictionaryScheme);
      return;
    case MenuAction::launchTarnelReader:
      launch(kReaderScheme);
      return;
    case MenuAction::launchKivraConsole:
      launch(kConsoleScheme);
      return;
    case MenuAction::showAboutPanel:
      shell.showAboutPanel(kivraUserDefaults_->getString(kKeyKivraMainVersionKey, ""));
      return;
  }
}

}  // namespace velmor::ime
