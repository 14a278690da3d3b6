// A private X server (Xvfb) for one window-test process, so that tests
// running at the same time never share windows, input focus, the pointer or
// the selections: a click or a typed key reaches the test's own window, and
// a screenshot of the screen shows only its own windows. Programs the test
// starts (testing/child_program.h) inherit its DISPLAY and XAUTHORITY.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace velmor::testing {

// The private screen's size in pixels.
inline constexpr int kPrivateScreenWidth = 1280;
inline constexpr int kPrivateScreenHeight = 1024;

// One Xvfb (the size above, 24 bits) on a display number of its own.
//
// The server lives as long as this object, or until the thread that made it
// ends (the main thread: with the process), however it ends; nothing else
// ends it: not its clients coming and going, nor other X servers starting
// and stopping on the machine. It lets in only programs that hold its own
// key (a fresh authorization file): a program left over from an earlier test
// whose display had the same number, or one that tries this number for a
// server of its own that could not start, is turned away instead of showing
// its windows, taking the focus or typing there.
class PrivateDisplay {
 public:
  // Starts the server; its authorization file goes into a new folder in
  // `parent`, which must outlive this object. Started() tells whether it
  // came up.
  explicit PrivateDisplay(const std::filesystem::path& parent);
  // Ends the server and removes its folder.
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool Started() const { return m_server > 0; }
  // DISPLAY and XAUTHORITY for its clients.
  const std::string& Name() const { return m_name; }
  const std::filesystem::path& Authorization() const { return m_authorization; }
  pid_t ServerPid() const { return m_server; }

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_authorization;
  std::string m_name;
  pid_t m_server = -1;
};

// Starts a PrivateDisplay for this process (its folder in `parent`) and
// points DISPLAY and XAUTHORITY at it. Keeps the display it was given when
// VELMOR_SHARED_DISPLAY=1 is set, or when Xvfb cannot be started (then says
// so on standard error).
void StartPrivateDisplay(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
// Stops the server started above (if any).
void StopPrivateDisplay();

}  // namespace velmor::testing
