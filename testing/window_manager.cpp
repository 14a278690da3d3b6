#include "testing/window_manager.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::testing {

namespace {

// The settings Debian installs; the test's XDG_CONFIG_DIRS hides them.
constexpr char kOpenboxSettings[] = "/etc/xdg/openbox/rc.xml";

}  // namespace

WindowManager::WindowManager() {
  // Openbox runs its start-up command once it has taken the screen and
  // manages windows; a window mapped earlier might wait for it unanswered.
  const std::filesystem::path started = MakeTempDir("openbox") / "started";
  std::vector<std::string> arguments = {"--sm-disable", "--startup", "/usr/bin/touch " + started.string()};
  if (std::filesystem::exists(kOpenboxSettings)) arguments.insert(arguments.end(), {"--config-file", kOpenboxSettings});
  m_openbox = std::make_unique<ChildProgram>("/usr/bin/openbox", arguments);
  m_running = PollUntil([&] { return std::filesystem::exists(started) || !m_openbox->Running(); }) &&
              m_openbox->Running() && x11::WindowManagerRunning();
  EXPECT_TRUE(m_running) << "openbox did not take the screen: " << m_openbox->Errors();
}

WindowManager::~WindowManager() {
  if (m_openbox->Running()) {
    m_openbox->Signal(SIGTERM);
    m_openbox->WaitForExit();
  }
}

}  // namespace velmor::testing
