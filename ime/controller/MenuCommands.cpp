// The input menu's commands.
#include "ime/controller/CompanionUrls.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"

namespace velmor::ime {

// Built from the current flag on each call, so a menu fetched after a toggle reflects the new
// mode.
InputMenu InputController::menu() const { return BuildInputMenu(m_translateKeys); }

void InputController::setCurrentKeyboard() { log::Debug(kImeLog, "Keyboard is already set, so nothing to do here!"); }

void InputController::launch(std::string_view scheme) {
  const std::string url = LaunchUrl(scheme);
  // Only success is logged; when openUrl answers false, the command ends without a message.
  if (m_server.frontEnd().shell.openUrl(url)) log::Debug(kImeLog, [&] { return "Successfully opened URL: " + url; });
}

void InputController::perform(MenuAction action) {
  Shell& shell = m_server.frontEnd().shell;
  switch (action) {
    case MenuAction::toggleTranslateKeys:
      log::Debug(kImeLog, "toggleTranslateKeys called from menu");
      // Runs before the flag flips, so the commit still sees the mode the text was typed in.
      commitAsTyped();
      m_translateKeys = !m_translateKeys;
      // Reads the flag after the flip, so the toast names the mode just entered: false becoming
      // true shows "Tamil Input".
      showBriefToast(m_translateKeys ? "Tamil Input" : "English Mode");
      log::Debug(kImeLog, [&] { return std::string("translateKeys toggled to ") + BoolText(m_translateKeys); });
      return;
    case MenuAction::editImeSettings:
      log::Debug(kImeLog, "editImeSettings called");
      // The settings window is created on first use and kept in the member, so later commands show
      // the same one again.
      if (!m_windowController) {
        log::Debug(kImeLog, "windowController is nil. intializing ...");
        m_windowController = shell.createSettingsWindow();
      }
      log::Debug(kImeLog, [&] {
        return std::string("Showing window ... is it still nil? ") + BoolText(m_windowController == nullptr);
      });
      // Tested again because creation may have left the pointer null; then the command shows
      // nothing.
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
      shell.showAboutPanel(m_kivraUserDefaults->GetUserDefaultString(support::kKeyKivraMainVersion, ""));
      return;
  }
}

}  // namespace velmor::ime
