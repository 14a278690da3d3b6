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
#include "apps/manager/fonts/FontPackEvents.h"
#include "platform/app_group_container.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/patience.h"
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
    support::ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
    m_defaults = std::make_unique<support::KivraUserDefaults>(velmor::platform::kAppGroupId);
  }

  void TearDown() override {
    if (m_frame) {
      m_frame->Destroy();
      velmor::testing::RunEventLoopFor(100);
    }
    support::ActivityBatcher::Shutdown();
  }

  // Builds the window as the console does, without showing it: until the
  // event loop runs, its start-up tick (a timer of that loop) cannot come.
  void BuildWindow() {
    // Every check of an earlier window has reached the service: a window's
    // destruction waits for its check.
    m_checksBeforeWindow = m_service.Checks().size();
    m_answers = 0;
    m_frame = new MainFrame("Velmor Kivra", wxDefaultPosition, wxSize(800, 550));
    m_frame->SetMinClientSize(m_frame->GetClientSize());
    m_frame->SetWindowStyleFlag(m_frame->GetWindowStyleFlag() & ~wxRESIZE_BORDER);
    // Bound after the window's own handler, so called first; the window
    // handles the answer before the event loop returns to a waiting test.
    m_frame->Bind(fonts::wxEVT_UPDATE_CHECK_COMPLETE, [this](wxCommandEvent& event) {
      ++m_answers;
      event.Skip();
    });
  }

  // Builds and shows the window as the console does.
  void OpenWindow() {
    BuildWindow();
    velmor::testing::ShowAndWait(m_frame);
  }

  // Opens the window and waits until the start-up refresh has checked with
  // the service and its answer has been handled.
  void StartConsole() {
    OpenWindow();
    ASSERT_TRUE(WaitForChecks(1));
  }

  // Waits until the service has seen `n` checks and the window has handled
  // the answers of those it made.
  bool WaitForChecks(std::size_t n, int timeoutMs = velmor::testing::kPatienceMs) {
    return velmor::testing::WaitFor(
        [&] { return m_service.Checks().size() >= n && m_checksBeforeWindow + m_answers >= n; }, timeoutMs);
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
  // The checks made before the window was built, and the answers that
  // reached it.
  std::size_t m_checksBeforeWindow = 0;
  std::size_t m_answers = 0;
};

}  // namespace velmor::console::testing
