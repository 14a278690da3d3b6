#include "shared/app/DesktopApp.h"

#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "shared/app/AppLogging.h"
#include "shared/app/BackgroundTasks.h"
#include "shared/app/LaunchRequest.h"
#include "shared/app/StartUpCare.h"

namespace velmor::app {

DesktopApp::DesktopApp(std::string program, CommandLine commandLine, std::string instanceName)
    : m_program(std::move(program)), m_commandLine(commandLine), m_instanceName(std::move(instanceName)) {
  if (m_instanceName.empty()) m_instanceName = m_program;
}

DesktopApp::~DesktopApp() = default;

bool DesktopApp::OnInit() {
  InstallLogTarget(m_program);
  StartUpCare();
  const std::optional<Launch> launch = ReadLaunch();
  if (!launch) return m_exitCode >= 0;
  m_instance = launch->lockOnly ? SingleInstance::CheckOnly(m_instanceName)
                                : SingleInstance::Start(m_instanceName, launch->message);
  m_role = m_instance->role();
  // The launch failed: said where a person who started it from a terminal
  // sees it, whatever the log's setting (the log has it too).
  if (m_role == SingleInstance::Role::Unreachable) {
    std::fprintf(stderr, "%s: Another copy is running, but unable to communicate with it: %s\n", m_program.c_str(),
                 m_instance->problem().utf8_str().data());
  }
  if (m_role != SingleInstance::Role::First && m_role != SingleInstance::Role::Unguarded) {
    // Another copy runs; this one holds nothing it needs and ends.
    ReleaseInstance();
    return OnOtherCopy(m_role);
  }
  if (!StartProgram(*launch)) return m_exitCode >= 0;
  // The application outlives the guard (released in OnExit or with the
  // application), so the receiver may call it.
  if (!launch->lockOnly) m_instance->SetReceiver([this](const HandOverMessage& message) { OnHandOver(message); });
  return true;
}

int DesktopApp::OnRun() { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }

int DesktopApp::OnExit() {
  // A window closed while its work runs (the dictionary's first set-up, an
  // import) leaves that work running: the program ends once it has, or
  // after a while, still the only copy (a new one would hand over to it).
  if (!BackgroundTasks::WaitForRunningWork(std::chrono::seconds(30)))
    wxLogWarning("Ending while background work still runs");
  ReleaseInstance();
  return wxApp::OnExit();
}

void DesktopApp::ReleaseInstance() { m_instance.reset(); }

std::optional<DesktopApp::Launch> DesktopApp::ReadLaunch() { return ParseCommandLine(); }

bool DesktopApp::OnOtherCopy(SingleInstance::Role role) {
  if (role == SingleInstance::Role::Unreachable) return false;
  return EndWith(0);
}

bool DesktopApp::EndWith(int status) {
  m_exitCode = status;
  return true;
}

std::optional<DesktopApp::Launch> DesktopApp::ParseCommandLine() const {
  wxString usage;
  const auto request = ParseLaunchCommandLine(argc, argv, m_commandLine == CommandLine::UrlOrSelection, &usage);
  if (!request) {
    std::fprintf(stderr, "%s\n", usage.utf8_str().data());
    return std::nullopt;
  }
  return Launch{HandOverFor(*request)};
}

int RunDesktopApp(int argc, char** argv) {
  PrepareToolkit();
  return wxEntry(argc, argv);
}

}  // namespace velmor::app
