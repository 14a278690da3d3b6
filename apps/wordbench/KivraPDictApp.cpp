#include "apps/wordbench/KivraPDictApp.h"

#include <wx/msgdlg.h>
#include <wx/uri.h>
#include <wx/weakref.h>

#include <cstdio>
#include <optional>
#include <string>

#include "apps/wordbench/ErrorReport.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/model/OneBoxAtATime.h"
#include "apps/wordbench/model/WordbenchLog.h"
#include "shared/app/AppLogging.h"
#include "shared/app/LaunchRequest.h"
#include "shared/app/SingleInstance.h"
#include "shared/app/StartUpCare.h"

namespace velmor::wordbench {

using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;

KivraPDictApp::KivraPDictApp() = default;
KivraPDictApp::~KivraPDictApp() = default;

wxString LaunchMessageFor(const wxString& url) {
  wxURI uri;
  if (!uri.Create(url)) return wxString();
  if (uri.GetScheme() != "kivrapersdict" || uri.GetPath().AfterFirst('/') != "fromKivrIME") return wxString();
  return "Launched from KivrIME with parameters: " + uri.GetQuery();
}

bool KivraPDictApp::HandleCustomURL(const wxString& url) {
  const wxString message = LaunchMessageFor(url);
  if (message.empty()) return false;
  // Launches handed over while a box is open (its modal loop runs them)
  // wait for it; the last of them is shown next.
  static OneBoxAtATime boxes;
  if (!boxes.Offer(message.ToStdWstring())) return true;
  for (std::optional<std::wstring> next = message.ToStdWstring(); next; next = boxes.Next()) {
    wxMessageBox(wxString(*next), wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
  }
  return true;
}

bool KivraPDictApp::OnInit() {
  velmor::app::InstallLogTarget("Wordbench");
  velmor::app::StartUpCare();
  wxString usage;
  const auto request = velmor::app::ParseLaunchCommandLine(argc, argv, /*withSelection=*/false, &usage);
  if (!request) {
    std::fprintf(stderr, "%s\n", usage.utf8_str().data());
    return false;
  }
  log::Debug(kWordbenchLog, "Parsing command line arguments");
  const HandOverMessage own = velmor::app::HandOverFor(*request);
  m_instance = SingleInstance::Start("Wordbench", own);
  switch (m_instance->role()) {
    case SingleInstance::Role::HandedOver:
      m_exitCode = 0;
      return true;
    case SingleInstance::Role::Unreachable:
      return false;
    default:
      break;
  }
  if (!request->url.empty()) HandleCustomURL(request->url);

  log::Debug(kWordbenchLog, "==== Application Starting ====");
  auto* frame = new KivraPDictFrame(kWordbenchName);
  if (!frame->StoreReady()) {
    wxMessageBox("The user dictionary could not be opened:\n" + frame->DictionaryPath() +
                     "\n\nIt may be damaged, or made with another key. The program will close.",
                 kWordbenchName, wxOK | wxICON_ERROR, nullptr);
    frame->Destroy();
    return false;
  }
  log::Debug(kWordbenchLog, "==== Showing Frame ====");
  frame->Show();
  wxWeakRef<KivraPDictFrame> window(frame);
  m_instance->SetReceiver([window](const HandOverMessage& message) {
    if (!window) return;
    window->Raise();
    if (message.kind == HandOverMessage::Kind::Url) HandleCustomURL(message.text);
  });
  return true;
}

int KivraPDictApp::OnRun() { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }

int KivraPDictApp::OnExit() {
  log::Debug(kWordbenchLog, "Application exiting normally");
  m_instance.reset();
  return wxApp::OnExit();
}

bool KivraPDictApp::OnExceptionInMainLoop() {
  log::Debug(kWordbenchLog, "EXCEPTION: Caught in main loop");
  // The store's writes are transactions: the user is told, and the program
  // (or the dialog the error came from) goes on.
  ShowErrorMessage("The word list could not be read or changed", CurrentExceptionText(), nullptr);
  return true;
}

void KivraPDictApp::OnUnhandledException() { log::Debug(kWordbenchLog, "EXCEPTION: Unhandled exception caught"); }

void KivraPDictApp::OnFatalException() { log::Debug(kWordbenchLog, "EXCEPTION: Fatal exception caught"); }

}  // namespace velmor::wordbench
