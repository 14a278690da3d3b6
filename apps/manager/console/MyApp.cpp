#include "apps/manager/console/MyApp.h"

#include <wx/image.h>

#include <cstdio>
#include <vector>

#include "apps/manager/console/ConsoleCommandLine.h"
#include "apps/manager/console/MainFrame.h"
#include "apps/manager/console/SuiteUninstall.h"
#include "shared/app/AppLogging.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"

namespace {

constexpr char kProductName[] = "Velmor Kivra";
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 550;

}  // namespace

bool MyApp::OnInit() {
  using velmor::app::SingleInstance;
  velmor::app::InstallLogTarget(kProgramName);
  SetAppName(kProgramName);

  m_singleInstanceChecker = SingleInstance::CheckOnly(kProgramName);
  if (m_singleInstanceChecker->role() == SingleInstance::Role::AnotherRuns) {
    // Silently: the running console acts on nothing this copy was asked.
    m_singleInstanceChecker.reset();
    m_exitCode = kExitAnotherConsoleRuns;
    return true;
  }

  ActivityBatcher::Initialize(kKivraAppGroup);
  m_queueOpened = true;

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
  const ConsoleCommand command = ReadConsoleCommandLine(arguments);
  if (command.uninstall) {
    m_exitCode = PerformUninstall() ? 0 : kExitUninstallFailed;
    return true;
  }
  m_deferredCommand = command.deferredCommand;

  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);

  auto* frame = new MainFrame(kProductName, wxDefaultPosition, wxSize(kWindowWidth, kWindowHeight));
  frame->SetSizeHints(wxSize(kWindowWidth, kWindowHeight), wxDefaultSize, wxDefaultSize);
  frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() & ~wxRESIZE_BORDER);
  frame->Show();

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
  if (m_queueOpened) ActivityBatcher::Shutdown();
  m_singleInstanceChecker.reset();
  return wxApp::OnExit();
}

bool MyApp::PerformUninstall() {
  const FontRemoval removal = RemoveSuiteFonts();
  if (!removal.complete) std::fprintf(stderr, "Uninstall: %s\n", removal.problem.c_str());
  return removal.complete;
}
