#include "apps/manager/console/MyApp.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <vector>

#include "apps/manager/console/ConsoleCommandLine.h"
#include "apps/manager/console/MainFrame.h"
#include "apps/manager/console/ManagerLog.h"
#include "apps/manager/console/SuiteUninstall.h"
#include "platform/app_group_container.h"
#include "shared/app/AppLogging.h"
#include "shared/app/StartUpCare.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"

namespace velmor::console {

namespace {

constexpr char kProductName[] = "Velmor Kivra";
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 550;

// Shows the window above the others and asks for the user's attention
// (where the desktop leaves the focus with another program).
void BringToFront(wxFrame* frame) {
  if (frame->IsIconized()) frame->Iconize(false);
  frame->Show();
  frame->Raise();
  frame->RequestUserAttention();
}

}  // namespace

bool MyApp::OnInit() {
  using velmor::app::HandOverMessage;
  using velmor::app::SingleInstance;
  velmor::app::InstallLogTarget(kProgramName);
  velmor::app::StartUpCare();
  SetAppName(kProgramName);

  // Read now, acted on only by the console that runs.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
  const ConsoleCommand command = ReadConsoleCommandLine(arguments);

  // A plain start (the launcher, the input method's URL) brings a running
  // console to the front. A start with the guide's switch listens like any
  // window, but what it hands over to a running console is ignored. (The
  // silent uninstall never comes here: main runs it without the toolkit.)
  if (command.deferredCommand.empty())
    m_singleInstanceChecker = SingleInstance::Start(kProgramName, HandOverMessage::Activate());
  else
    m_singleInstanceChecker =
        SingleInstance::Start(kProgramName, HandOverMessage::Text(wxString::FromUTF8(command.deferredCommand)));
  switch (m_singleInstanceChecker->role()) {
    case SingleInstance::Role::AnotherRuns:
    case SingleInstance::Role::HandedOver:
    case SingleInstance::Role::Unreachable:
      m_singleInstanceChecker.reset();
      m_exitCode = kExitAnotherConsoleRuns;
      return true;
    case SingleInstance::Role::First:
    case SingleInstance::Role::Unguarded:
      break;
  }

  support::ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  m_queueOpened = true;
  m_deferredCommand = command.deferredCommand;

  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);

  auto* frame = new MainFrame(kProductName, wxDefaultPosition, wxSize(kWindowWidth, kWindowHeight));
  frame->SetSizeHints(wxSize(kWindowWidth, kWindowHeight), wxDefaultSize, wxDefaultSize);
  frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() & ~wxRESIZE_BORDER);
  frame->Show();
  // A later start that arrives while the window is being closed finds none.
  m_singleInstanceChecker->SetReceiver([window = wxWeakRef<wxFrame>(frame)](const HandOverMessage& message) {
    if (window && message.kind == HandOverMessage::Kind::Activate) BringToFront(window.get());
  });

  if (!m_deferredCommand.empty()) {
    // Once the event loop runs; dropped with the window should it go first.
    const std::string deferred = m_deferredCommand;
    frame->CallAfter([frame, deferred] {
      if (deferred == "--uninstall-ui") frame->TriggerUninstall();
    });
  }
  return true;
}

int MyApp::OnRun() { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }

int MyApp::OnExit() {
  if (m_queueOpened) support::ActivityBatcher::Shutdown();
  m_singleInstanceChecker.reset();
  return wxApp::OnExit();
}

int MyApp::RunSilentUninstall() {
  using velmor::app::SingleInstance;
  velmor::app::PrepareToolkit();
  velmor::app::InstallLogTarget(kProgramName);
  // Only while no console runs: a running one may be installing the fonts.
  const auto lock = SingleInstance::CheckOnly(kProgramName);
  if (lock->role() == SingleInstance::Role::AnotherRuns) return kExitAnotherConsoleRuns;
  return PerformUninstall() ? 0 : kExitUninstallFailed;
}

bool MyApp::PerformUninstall() {
  const FontRemoval removal = RemoveSuiteFonts();
  if (!removal.complete) log::Error(kManagerLog, "Uninstall: " + removal.problem);
  return removal.complete;
}

}  // namespace velmor::console
