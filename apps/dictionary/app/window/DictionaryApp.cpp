#include "apps/dictionary/app/window/DictionaryApp.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>

#include "apps/dictionary/app/window/LookupUrl.h"
#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/data/DictionaryLog.h"
#include "shared/app/AppLogging.h"
#include "shared/app/LaunchRequest.h"
#include "shared/app/SingleInstance.h"
#include "shared/app/StartUpCare.h"

namespace velmor::dictapp {

using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;

KivraDictMgrApp::KivraDictMgrApp() = default;
KivraDictMgrApp::~KivraDictMgrApp() = default;

bool KivraDictMgrApp::OnInit() {
  velmor::app::InstallLogTarget("VelmorDictionaryManager");
  velmor::app::StartUpCare();
  wxString usage;
  const auto request = velmor::app::ParseLaunchCommandLine(argc, argv, /*withSelection=*/true, &usage);
  if (!request) {
    std::fprintf(stderr, "%s\n", usage.utf8_str().data());
    m_exitCode = 2;
    return true;
  }
  HandOverMessage own = velmor::app::HandOverFor(*request);
  if (own.kind == HandOverMessage::Kind::Text && own.text.empty()) {
    // Nothing to look up: the running copy only comes to the front.
    wxLogWarning("No text was found in the selection or on the clipboard.");
    own = HandOverMessage::Activate();
  }
  m_instance = SingleInstance::Start(kInstanceName, own);
  switch (m_instance->role()) {
    case SingleInstance::Role::HandedOver:
    case SingleInstance::Role::AnotherRuns:
      m_exitCode = 0;
      return true;
    case SingleInstance::Role::Unreachable:
      wxMessageBox("Another instance is running, but unable to communicate with it.", "Error", wxOK | wxICON_ERROR);
      m_exitCode = 1;
      return true;
    case SingleInstance::Role::First:
    case SingleInstance::Role::Unguarded:
      break;
  }
  m_mainFrame = new MainFrame("Velmor Dictionary Manager");
  m_mainFrame->Show();
  if (own.kind != HandOverMessage::Kind::Activate) Handle(own);
  m_instance->SetReceiver([this](const HandOverMessage& message) { Handle(message); });
  return true;
}

int KivraDictMgrApp::OnRun() { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }

int KivraDictMgrApp::OnExit() {
  m_instance.reset();
  return wxApp::OnExit();
}

void KivraDictMgrApp::Handle(const HandOverMessage& message) {
  // Once the window was closed the program is ending.
  if (!m_mainFrame || m_mainFrame->IsBeingDeleted()) return;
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
  if (!m_mainFrame || m_mainFrame->IsBeingDeleted()) return;
  if (m_mainFrame->IsIconized()) m_mainFrame->Iconize(false);
  m_mainFrame->Raise();
  m_mainFrame->SetFocus();
}

}  // namespace velmor::dictapp
