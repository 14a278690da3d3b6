// A whole input method without windows: a server over the headless front
// end (client, surface, screens, shell, HTTP client, settings and app group
// in memory) with one controller. Keys go in; the marked text, the client's
// text and the candidate window's state come out. Used by the tests, the
// typing tool and the benchmark, with the real engine or a stand-in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/headless/HeadlessClient.h"
#include "ime/controller/headless/HeadlessServices.h"
#include "ime/controller/headless/HeadlessShell.h"
#include "ime/controller/headless/HeadlessSurface.h"
#include "ime/controller/headless/KeyNotation.h"

namespace velmor::ime::headless {

struct HeadlessOptions {
  ServerOptions server;
  // Settings stored before the controller is made.
  std::vector<std::pair<std::string, SettingValue>> settings;
  // "sys_shortcuts.txt" and the other resources ("" for none).
  std::string resourceFolder;
  // Make the controller at once (else call createController()).
  bool createController = true;
};

// What the user sees after a key.
struct SessionState {
  std::u16string markedText;
  std::u16string text;  // the client's committed text
  bool candidatesVisible = false;
  std::vector<std::u16string> candidates;  // the page on screen
  int selection = -1;
  int page = 0;
};

class HeadlessSession {
 public:
  explicit HeadlessSession(HeadlessOptions options = {});
  ~HeadlessSession();

  InputController& createController();
  InputController& controller() { return *m_controller; }
  InputMethodServer& server() { return *m_server; }
  HeadlessClient& client() { return m_client; }
  HeadlessShell& shell() { return m_shell; }
  HeadlessSurface& surface() { return m_surface; }
  HeadlessScreens& screens() { return m_screens; }
  RecordingHttpClient& http() { return m_http; }
  MemorySettingsStorage& settings() { return m_settings; }
  MemoryAppGroup& appGroup() { return *m_appGroup; }

  // One key: the controller's answer; a key it passes on reaches the client;
  // then the session settles.
  bool press(const KeyEvent& event);
  // Runs the engine thread's jobs and the main loop's tasks until neither
  // has anything left (the candidates of the last key are shown).
  void settle();
  // Whether a key and a new controller settle the session (on by default).
  // Off: the engine thread goes on by itself and the caller runs the main
  // loop's tasks (shell().runPending()), as keys meet a start still running.
  void setSettling(bool settling) { m_settling = settling; }
  // Settles, then waits until everything learned so far is written. False
  // when learned words wait because the user dictionary cannot be written
  // (learning().pending() of them).
  bool drainLearning();
  // A written key sequence (KeyNotation.h); false when it cannot be read.
  bool type(std::string_view keys, std::string* error = nullptr);
  SessionState state() const;

 private:
  HeadlessClient m_client;
  HeadlessSurface m_surface;
  HeadlessScreens m_screens;
  HeadlessShell m_shell;
  RecordingHttpClient m_http;
  MemorySettingsStorage m_settings;
  std::shared_ptr<MemoryAppGroup> m_appGroup = std::make_shared<support::MemoryAppGroup>();
  std::unique_ptr<InputMethodServer> m_server;
  bool m_settling = true;
  std::unique_ptr<InputController> m_controller;
};

}  // namespace velmor::ime::headless
