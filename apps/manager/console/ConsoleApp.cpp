#include "apps/manager/console/ConsoleApp.h"

#include <wx/image.h>

#include <vector>

#include "apps/manager/console/MainFrame.h"
#include "apps/manager/console/ManagerLog.h"
#include "apps/manager/console/SuiteUninstall.h"
#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "platform/app_group_container.h"
#include "shared/app/AppLogging.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"

namespace velmor::console {

using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;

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

ConsoleApp::ConsoleApp() : DesktopApp(kProgramName) { SetAppName(kProgramName); }

std::optional<ConsoleApp::Launch> ConsoleApp::ReadLaunch() {
  // Read now, acted on only by the console that runs.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
  m_command = ReadConsoleCommandLine(arguments);
  if (m_command.deferredCommand.empty()) return Launch{HandOverMessage::Activate()};
  return Launch{HandOverMessage::Text(wxString::FromUTF8(m_command.deferredCommand))};
}

bool ConsoleApp::OnOtherCopy(SingleInstance::Role) { return EndWith(kExitAnotherConsoleRuns); }

bool ConsoleApp::StartProgram(const Launch&) {
  // The parts of downloads a console was killed in (or the machine stopped
  // during) are of no use. Only here, where this copy holds the one
  // console's lock, so that no other console is writing one of them; a copy
  // that runs without the lock leaves them for the next that has it.
  if (Role() == SingleInstance::Role::First) fonts::AddOnFontPackManager::RemoveUnfinishedDownloads();
  support::ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  m_queueOpened = true;

  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);

  auto* frame = new MainFrame(kProductName, wxDefaultPosition, wxSize(kWindowWidth, kWindowHeight));
  // It keeps the size it opens at, which its content needs whole.
  frame->SetMinClientSize(frame->GetClientSize());
  frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() & ~wxRESIZE_BORDER);
  frame->Show();
  m_frame = frame;

  if (!m_command.deferredCommand.empty()) {
    // Once the event loop runs; dropped with the window should it go first.
    const std::string deferred = m_command.deferredCommand;
    frame->CallAfter([frame, deferred] {
      if (deferred == "--uninstall-ui") frame->TriggerUninstall();
    });
  }
  return true;
}

void ConsoleApp::OnHandOver(const HandOverMessage& message) {
  // A later start that arrives while the window is being closed finds none.
  if (m_frame && message.kind == HandOverMessage::Kind::Activate) BringToFront(m_frame.get());
}

int ConsoleApp::OnExit() {
  if (m_queueOpened) support::ActivityBatcher::Shutdown();
  return DesktopApp::OnExit();
}

int ConsoleApp::RunSilentUninstall() {
  using velmor::app::SingleInstance;
  velmor::app::PrepareToolkit();
  velmor::app::InstallLogTarget(kProgramName);
  // Only while no console runs: a running one may be installing the fonts.
  const auto lock = SingleInstance::CheckOnly(kProgramName);
  if (lock->role() == SingleInstance::Role::AnotherRuns) return kExitAnotherConsoleRuns;
  return PerformUninstall() ? 0 : kExitUninstallFailed;
}

bool ConsoleApp::PerformUninstall() {
  const FontRemoval removal = RemoveSuiteFonts();
  if (!removal.complete) log::Error(kManagerLog, "Uninstall: " + removal.problem);
  return removal.complete;
}

}  // namespace velmor::console
