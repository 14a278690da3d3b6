/*
 * Opens the editor's window and shows a message box for launches that come with a kivrapersdict
 * URL. StartProgram handles the URL of the first launch, then builds the frame and stores it in
 * m_frame only if its dictionary opened. Later launches reach OnHandOver, which ignores them until
 * m_frame is set. Both use HandleCustomURL, which shows one box at a time.
 */
#include "apps/wordbench/KivraPDictApp.h"

#include <wx/msgdlg.h>
#include <wx/uri.h>

#include <optional>
#include <string>

#include "apps/wordbench/ErrorReport.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/model/OneBoxAtATime.h"
#include "apps/wordbench/model/WordbenchLog.h"

namespace velmor::wordbench {

using velmor::app::HandOverMessage;

KivraPDictApp::KivraPDictApp() : DesktopApp("Wordbench") {}
KivraPDictApp::~KivraPDictApp() = default;

wxString LaunchMessageFor(const wxString& url) {
  wxURI uri;
  // An empty result means the URL is not one to answer. The path "/fromKivrIME" is compared
  // without its first slash, and a query of "a=1" gives a message ending in "parameters: a=1".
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
  // A message that has to wait still counts as handled, hence true. The call already showing a box
  // picks it up through Next.
  if (!boxes.Offer(message.ToStdWstring())) return true;
  for (std::optional<std::wstring> next = message.ToStdWstring(); next; next = boxes.Next()) {
    wxMessageBox(wxString(*next), wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
  }
  return true;
}

std::optional<KivraPDictApp::Launch> KivraPDictApp::ReadLaunch() {
  std::optional<Launch> launch = ParseCommandLine();
  if (launch) log::Debug(kWordbenchLog, "Parsing command line arguments");
  return launch;
}

bool KivraPDictApp::StartProgram(const Launch& launch) {
  if (launch.message.kind == HandOverMessage::Kind::Url) HandleCustomURL(launch.message.text);

  log::Debug(kWordbenchLog, "==== Application Starting ====");
  auto* frame = new KivraPDictFrame(kWordbenchName);
  if (!frame->StoreReady()) {
    wxMessageBox("The user dictionary could not be opened:\n" + frame->DictionaryPath() +
                     "\n\nIt may be damaged, or made with another key. The program will close.",
                 kWordbenchName, wxOK | wxICON_ERROR, nullptr);
    // A top-level window is ended with Destroy, not delete. m_frame stays unset.
    frame->Destroy();
    return false;
  }
  log::Debug(kWordbenchLog, "==== Showing Frame ====");
  frame->Show();
  m_frame = frame;
  return true;
}

void KivraPDictApp::OnHandOver(const HandOverMessage& message) {
  if (!m_frame) return;
  m_frame->Raise();
  if (message.kind == HandOverMessage::Kind::Url) HandleCustomURL(message.text);
}

int KivraPDictApp::OnExit() {
  log::Debug(kWordbenchLog, "Application exiting normally");
  return DesktopApp::OnExit();
}

bool KivraPDictApp::OnExceptionInMainLoop() {
  log::Debug(kWordbenchLog, "EXCEPTION: Caught in main loop");
  // The store's writes are transactions: the user is told, and the program
  // (or the dialog the error came from) goes on.
  ShowErrorMessage("The word list could not be read or changed", CurrentExceptionText(), nullptr);
  // True tells wxWidgets to keep the event loop running.
  return true;
}

void KivraPDictApp::OnUnhandledException() { log::Debug(kWordbenchLog, "EXCEPTION: Unhandled exception caught"); }

void KivraPDictApp::OnFatalException() { log::Debug(kWordbenchLog, "EXCEPTION: Fatal exception caught"); }

}  // namespace velmor::wordbench
