// The console's main window in the test process, as the console shows it,
// against a stand-in font service; the system version is "Linux 12".
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "apps/manager/console/MainFrame.h"
#include "apps/manager/console/tests/console_test_support.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/test_support.h"

namespace velmor::console::testing {

class ConsoleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path osRelease = velmor::testing::MakeTempDir("os") / "os-release";
    velmor::testing::WriteFile(osRelease, "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    setenv("VELMOR_OS_RELEASE_FILE", osRelease.c_str(), 1);
    setenv("VELMOR_FONT_SERVICE_URL", m_service.ServiceUrl().c_str(), 1);
    setenv("VELMOR_RESOURCES_DIR", (velmor::testing::BinaryDir() / "apps/manager/resources").c_str(), 1);
    // The download folder is named after the program, as in the console.
    wxTheApp->SetAppName("VelmorKivraManager");
    support::ActivityBatcher::Initialize(support::kKivraAppGroup);
    m_defaults = std::make_unique<support::KivraUserDefaults>(support::kKivraAppGroup);
  }

  void TearDown() override {
    if (m_frame) {
      m_frame->Destroy();
      velmor::testing::RunEventLoopFor(100);
    }
    support::ActivityBatcher::Shutdown();
  }

  // Builds and shows the window as the console does.
  void OpenWindow() {
    m_frame = new MainFrame("Velmor Kivra", wxDefaultPosition, wxSize(800, 550));
    m_frame->SetSizeHints(wxSize(800, 550), wxDefaultSize, wxDefaultSize);
    m_frame->SetWindowStyleFlag(m_frame->GetWindowStyleFlag() & ~wxRESIZE_BORDER);
    velmor::testing::ShowAndWait(m_frame);
  }

  // Opens the window and waits until the start-up refresh has checked with
  // the service and its answer has been handled.
  void StartConsole() {
    OpenWindow();
    ASSERT_TRUE(WaitForChecks(1));
  }

  // Waits until the service has seen `n` checks and the window's event loop
  // has handled their answers.
  bool WaitForChecks(std::size_t n, int timeoutMs = 10000) {
    const bool seen = velmor::testing::WaitFor([&] { return m_service.Checks().size() >= n; }, timeoutMs);
    velmor::testing::RunEventLoopFor(300);
    return seen;
  }

  std::vector<std::pair<std::string, std::string>> PendingActivities() const {
    std::vector<std::pair<std::string, std::string>> pending;
    for (const auto& a : support::ActivityBatcher::GetInstance()->LoadPendingActivities())
      pending.emplace_back(a.activityType, a.activityDetail);
    return pending;
  }

  std::string Stored(const char* key) const { return m_defaults->GetUserDefaultString(key, "(absent)"); }
  int StoredInt(const char* key) const { return m_defaults->GetUserDefaultInt(key, -1); }

  FontService m_service;
  std::unique_ptr<support::KivraUserDefaults> m_defaults;
  MainFrame* m_frame = nullptr;
};

}  // namespace velmor::console::testing
