// Tarnel Reader: one copy per user. A later copy hands its URL (or, with
// --selection, the selected text) to the running one and ends.
#include <wx/app.h>
#include <wx/weakref.h>

#include <cstdio>
#include <memory>

#include "apps/reader/app/MainFrame.h"
#include "apps/reader/app/ReaderLog.h"
#include "shared/app/AppLogging.h"
#include "shared/app/LaunchRequest.h"
#include "shared/app/SingleInstance.h"
#include "shared/app/StartUpCare.h"

namespace velmor::reader {

using app::HandOverMessage;
using app::SingleInstance;

class TarnelReaderApp : public wxApp {
 public:
  bool OnInit() override {
    velmor::app::InstallLogTarget("TarnelReader");
    log::Debug(kReaderLog, "OnInit() called");
    wxString usage;
    const auto request = velmor::app::ParseLaunchCommandLine(argc, argv, /*withSelection=*/true, &usage);
    if (!request) {
      std::fprintf(stderr, "%s\n", usage.utf8_str().data());
      return false;
    }
    const HandOverMessage own = velmor::app::HandOverFor(*request);
    m_instance = SingleInstance::Start("TarnelReader", own);
    switch (m_instance->role()) {
      case SingleInstance::Role::HandedOver:
      case SingleInstance::Role::AnotherRuns:
        m_exitCode = 0;
        return true;
      case SingleInstance::Role::Unreachable:
        return false;
      case SingleInstance::Role::First:
      case SingleInstance::Role::Unguarded:
        break;
    }
    // Spoken lines of copies that were killed or crashed; a copy that still
    // runs (with another display) keeps its own.
    velmor::app::StartUpCare();
    m_mainFrame = new velmor::reader::MainFrame;
    m_mainFrame->Show();
    if (own.kind != HandOverMessage::Kind::Activate) m_mainFrame->Handle(own);
    m_instance->SetReceiver([this](const HandOverMessage& message) { Deliver(message); });
    return true;
  }

  int OnRun() override { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }

  int OnExit() override {
    m_instance.reset();
    return wxApp::OnExit();
  }

 private:
  void Deliver(const HandOverMessage& message) {
    // The window may have closed while the program ends.
    if (m_mainFrame && !m_mainFrame->IsBeingDeleted()) m_mainFrame->Handle(message);
  }

  wxWeakRef<velmor::reader::MainFrame> m_mainFrame;
  std::unique_ptr<SingleInstance> m_instance;
  int m_exitCode = -1;
};

}  // namespace velmor::reader

wxIMPLEMENT_APP_NO_MAIN(velmor::reader::TarnelReaderApp);

int main(int argc, char** argv) {
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
