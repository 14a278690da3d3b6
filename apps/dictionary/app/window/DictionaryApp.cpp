/*
 * Turns this copy's command line, and the messages of later copies, into actions on one main
 * window. ReadLaunch() prepares the message, OnOtherCopy() ends this copy if another one is
 * running, and StartProgram() otherwise creates the window. Both the first message and those
 * handed over later go through Handle(), so they are treated alike. The window is held by a weak
 * reference and may be gone when a message arrives.
 */
#include "apps/dictionary/app/window/DictionaryApp.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "apps/dictionary/app/window/LookupUrl.h"
#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/data/DictionaryLog.h"

namespace velmor::dictapp {

using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;

KivraDictMgrApp::KivraDictMgrApp()
    : DesktopApp("VelmorDictionaryManager", CommandLine::UrlOrSelection, kInstanceName) {}

std::optional<KivraDictMgrApp::Launch> KivraDictMgrApp::ReadLaunch() {
  std::optional<Launch> launch = ParseCommandLine();
  if (!launch) {
    EndWith(2);
    return std::nullopt;
  }
  if (launch->message.kind == HandOverMessage::Kind::Text && launch->message.text.empty()) {
    // Nothing to look up: the running copy only comes to the front.
    wxLogWarning("No text was found in the selection or on the clipboard.");
    launch->message = HandOverMessage::Activate();
  }
  return launch;
}

bool KivraDictMgrApp::OnOtherCopy(SingleInstance::Role role) {
  // Every role except Unreachable ends this copy quietly with status 0.
  if (role != SingleInstance::Role::Unreachable) return EndWith(0);
  wxMessageBox("Another instance is running, but unable to communicate with it.", "Error", wxOK | wxICON_ERROR);
  return EndWith(1);
}

bool KivraDictMgrApp::StartProgram(const Launch& launch) {
  m_mainFrame = new MainFrame("Velmor Dictionary Manager");
  m_mainFrame->Show();
  // A window just shown has no need to be raised, so a plain Activate is skipped; a URL or a text
  // is looked up in it straight away.
  if (launch.message.kind != HandOverMessage::Kind::Activate) Handle(launch.message);
  return true;
}

void KivraDictMgrApp::Handle(const HandOverMessage& message) {
  // Once the window was closed the program is ending.
  if (!m_mainFrame || m_mainFrame->IsBeingDeleted()) return;
  // Each case leaves by `break`, not `return`, so that the window comes to the front whatever the
  // message held.
  switch (message.kind) {
    case HandOverMessage::Kind::Url:
      log::Debug(dictdata::kDictionaryLog,
                 [&] { return "Received URL from another copy: '" + message.text.utf8_string() + "'"; });
      // The program's own schemes only; any other URL only raises the window.
      if (velmor::dictapp::IsDictionaryUrl(message.text)) {
        wxLogMessage("Calling HandleCustomURL() in mainFrame");
        m_mainFrame->HandleCustomURL(message.text);
      }
      break;
    case HandOverMessage::Kind::Text:
      log::Debug(dictdata::kDictionaryLog,
                 [&] { return "lookupWithKivra: called with text='" + message.text.utf8_string() + "'"; });
      m_mainFrame->OnLookupWord(message.text.ToStdWstring());
      break;
    case HandOverMessage::Kind::Activate:
      break;
  }
  BringWindowToFront();
}

void KivraDictMgrApp::BringWindowToFront() {
  // Checked here as well, since this method is public and can be called without going through
  // Handle().
  if (!m_mainFrame || m_mainFrame->IsBeingDeleted()) return;
  // Restored first, because raising a minimised window need not bring it back.
  if (m_mainFrame->IsIconized()) m_mainFrame->Iconize(false);
  m_mainFrame->Raise();
  m_mainFrame->SetFocus();
}

}  // namespace velmor::dictapp
