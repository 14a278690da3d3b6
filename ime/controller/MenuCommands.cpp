// The input menu's commands.
#include <iostream>

#include "ime/controller/CompanionUrls.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"

namespace velmor::ime {

InputMenu InputController::menu() const { return BuildInputMenu(m_translateKeys); }

void InputController::setCurrentKeyboard() { LogDebug("Keyboard is already set, so nothing to do here!"); }

void InputController::launch(std::string_view scheme) {
  const std::string url = LaunchUrl(scheme);
  if (m_server.frontEnd().shell.openUrl(url)) std::cout << "Successfully opened URL: " << url << std::endl;
}

void InputController::perform(MenuAction action) {
  Shell& shell = m_server.frontEnd().shell;
  switch (action) {
    case MenuAction::toggleTranslateKeys:
      LogDebug("toggleTranslateKeys called from menu");
      commitAsTyped();
      m_translateKeys = !m_translateKeys;
      showBriefToast(m_translateKeys ? "Tamil Input" : "English Mode");
      LogDebug(std::string("translateKeys toggled to ") + BoolText(m_translateKeys));
      return;
    case MenuAction::editImeSettings:
      LogDebug("editImeSettings called");
      if (!m_windowController) {
        LogDebug("windowController is nil. intializing ...");
        m_windowController = shell.createSettingsWindow();
      }
      LogDebug(std::string("Showing window ... is it still nil? ") + BoolText(m_windowController == nullptr));
      if (m_windowController) m_windowController->show();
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
      shell.showAboutPanel(m_kivraUserDefaults->getString(kKeyKivraMainVersionKey, ""));
      return;
  }
}

}  // namespace velmor::ime
