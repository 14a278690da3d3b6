// A window manager (openbox) on the test's display, for tests of programs
// as a desktop shows them: their windows framed, placed and sized by the
// window manager, which sends them the sizes a desktop would.
#pragma once

#include <memory>

#include "testing/child_program.h"

namespace velmor::testing {

class WindowManager {
 public:
  // Starts openbox with its system-wide settings on the display and waits
  // until it has taken the screen; the test fails when it does not.
  WindowManager();
  // Ends it (the windows stay, unframed).
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Running() const { return m_running; }

 private:
  std::unique_ptr<ChildProgram> m_openbox;
  bool m_running = false;
};

}  // namespace velmor::testing
