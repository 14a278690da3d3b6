// A small program on the application skeleton, for the skeleton's tests: it
// runs as the one copy of "skeleton_demo" and shows what later copies hand
// to it, or hands its own URL or selection to the running copy and ends.
//
// Standard output tells the tests what happens, one line each: "role: ..."
// once, then "received url|text|activate: ..." for each hand-over. A
// hand-over of the URL "skeleton-demo://quit" closes the window.
// With SKELETON_DEMO_LOCK_ONLY=1 it only takes the lock (no hand-over).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "shared/app/AppLogging.h"
#include "shared/app/LaunchRequest.h"
#include "shared/app/SingleInstance.h"
#include "shared/app/StartUpCare.h"

namespace {

using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;

void Say(const wxString& line) {
  std::printf("%s\n", line.utf8_str().data());
  std::fflush(stdout);
}

const char* RoleName(SingleInstance::Role role) {
  switch (role) {
    case SingleInstance::Role::First:
      return "first";
    case SingleInstance::Role::HandedOver:
      return "handed-over";
    case SingleInstance::Role::AnotherRuns:
      return "another-runs";
    case SingleInstance::Role::Unreachable:
      return "unreachable";
    case SingleInstance::Role::Unguarded:
      return "unguarded";
  }
  return "?";
}

class DemoFrame : public wxFrame {
 public:
  DemoFrame() : wxFrame(nullptr, wxID_ANY, "Skeleton demo", wxPoint(40, 40), wxSize(480, 160)) {
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_last = new wxStaticText(panel, wxID_ANY, "Waiting for a hand-over");
    sizer->Add(new wxStaticText(panel, wxID_ANY, "The running copy"), 0, wxALL, 10);
    sizer->Add(m_last, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    panel->SetSizer(sizer);
  }

  void ShowMessage(const HandOverMessage& message) {
    static const char* const kinds[] = {"activate", "url", "text"};
    const wxString line = wxString("received ") + kinds[static_cast<int>(message.kind)] + ": " + message.text;
    Say(line);
    m_last->SetLabel(line);
    Raise();
    if (message.kind == HandOverMessage::Kind::Url && message.text == "skeleton-demo://quit") Close(true);
  }

 private:
  wxStaticText* m_last;
};

class DemoApp : public wxApp {
 public:
  bool OnInit() override {
    velmor::app::InstallLogTarget("skeleton_demo");
    velmor::app::StartUpCare();
    wxString usage;
    const auto request = velmor::app::ParseLaunchCommandLine(argc, argv, true, &usage);
    if (!request) {
      std::fprintf(stderr, "%s\n", usage.utf8_str().data());
      m_exitCode = 2;
      return true;
    }
    const char* lockOnly = std::getenv("SKELETON_DEMO_LOCK_ONLY");
    // The URL or selection this copy was started with: handed to the
    // running copy, or shown here when this is the first.
    const HandOverMessage own = velmor::app::HandOverFor(*request);
    m_instance = lockOnly && *lockOnly == '1' ? SingleInstance::CheckOnly("skeleton_demo")
                                              : SingleInstance::Start("skeleton_demo", own);
    Say(wxString("role: ") + RoleName(m_instance->role()));
    switch (m_instance->role()) {
      case SingleInstance::Role::HandedOver:
      case SingleInstance::Role::AnotherRuns:
        m_exitCode = 0;
        return true;
      case SingleInstance::Role::Unreachable:
        m_exitCode = 3;
        return true;
      case SingleInstance::Role::First:
      case SingleInstance::Role::Unguarded:
        break;
    }
    auto* frame = new DemoFrame;
    frame->Show();
    if (own.kind != HandOverMessage::Kind::Activate) frame->ShowMessage(own);
    m_instance->SetReceiver([frame](const HandOverMessage& message) { frame->ShowMessage(message); });
    return true;
  }

  int OnRun() override { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }

  int OnExit() override {
    m_instance.reset();
    return wxApp::OnExit();
  }

 private:
  std::unique_ptr<SingleInstance> m_instance;
  int m_exitCode = -1;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(DemoApp);

int main(int argc, char** argv) {
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
